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

cbx::Object& uiCover(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                     int order) {
    cbx::Object& object =
        uiRect(engine, name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, cbx::kUiReferenceSize);
    auto* rect = object.get<cbx::UIRect>();
    rect->stretch = cbx::UIRect::Stretch::Screen;
    rect->order = order;
    rect->blocksPointer = true;
    return object;
}

cbx::Object& uiWindow(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                      int order) {
    cbx::Object& object = uiCover(engine, name, parent, order);
    object.add<cbx::UIImage>().color = {0.0f, 0.0f, 0.0f, 0.6f};
    return object;
}

cbx::Object& uiProgressBar(cbx::Engine& engine, const std::string& name,
                           const cbx::ObjectRef& parent, cbx::Vec2 anchor, cbx::Vec2 offset) {
    const cbx::Vec2 size{640, 46};
    cbx::Object& back = uiRect(engine, name + "Back", parent, anchor, offset, size);
    back.add<cbx::UIImage>().color = {0.12f, 0.14f, 0.18f, 1.0f};
    cbx::Object& bar = uiRect(engine, name, back.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    auto& fill = bar.add<cbx::UIImage>();
    fill.color = {0.94f, 0.89f, 0.26f, 1.0f};
    fill.fillAmount = 0.0f;
    return bar;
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
    size = glm::max(size, cbx::Vec2(kMinControl));
    cbx::Object& object = uiRect(engine, "button " + id, parent, anchor, offset, size);
    object.add<cbx::UIImage>().color = {0.2f, 0.55f, 0.95f, 1.0f};
    auto& button = object.add<cbx::UIButton>();
    button.id = id;
    button.onClick = std::move(onClick);
    addText(uiRect(engine, "label", object.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, size), label, 44.0f);
    return object;
}

} // namespace scene
