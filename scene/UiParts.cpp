#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace scene {

cbx::Object& uiRect(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                    cbx::Vec2 anchor, cbx::Vec2 offset, cbx::Vec2 size) {
    cbx::Object& object = engine.createObject(name, parent);
    auto& rect = object.add<cbx::UIRect>();
    rect.anchor = anchor;
    rect.pivot = anchor;
    rect.offset = offset;
    rect.size = size;
    return object;
}

cbx::UIText& addText(cbx::Object& object, const std::string& text, float size) {
    auto& t = object.add<cbx::UIText>();
    t.text = text;
    t.fontSize = size;
    return t;
}

std::function<void()> onController(const LevelScene& scene, void (gameControllerScript::*op)()) {
    cbx::ObjectRef controller = scene.gameController;
    return [controller, op] {
        if (auto* game = controller.get<gameControllerScript>())
            (game->*op)();
    };
}

cbx::Object& uiButton(cbx::Engine& engine, const std::string& id, const std::string& label,
                      const cbx::ObjectRef& parent, cbx::Vec2 anchor, cbx::Vec2 offset,
                      cbx::Vec2 size, std::function<void()> onClick) {
    cbx::Object& object = uiRect(engine, "button " + id, parent, anchor, offset, size);
    object.add<cbx::UIImage>().color = {0.2f, 0.55f, 0.95f, 1.0f};
    auto& button = object.add<cbx::UIButton>();
    button.id = id;
    button.onClick = std::move(onClick);
    cbx::Object& text = uiRect(engine, "label", object.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    auto& labelText = text.add<cbx::UIText>();
    labelText.text = label;
    labelText.fontSize = 44.0f;
    return object;
}

} // namespace scene
