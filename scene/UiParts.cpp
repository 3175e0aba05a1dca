/*
 * Builds the small groups of UI objects that screens are put together from, such as covers,
 * buttons, panels and icon rows. Each group starts from uiRect, which creates the object and its
 * UIRect; the other builders add images, text or a press to it and hang child rects under it. The
 * caller gets the object back to restyle it or hang more on it. Child names matter: addButtonTag
 * finds a button's text by the name "label" that uiButton gave it.
 */
#include <algorithm>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

using cbx::game::gameControllerScript;

namespace cbx::scene {

cbx::Object& uiRect(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                    cbx::Vec2 anchor, cbx::Vec2 offset, cbx::Vec2 size) {
    cbx::Object& object = engine.createObject(name, parent);
    auto& rect = object.add<cbx::UIRect>();
    rect.anchor = anchor;
    // The pivot follows the anchor, so an offset runs between matching points of parent and
    // object. With anchor {1, 0.5} and offset {-20, 0} the object's right edge sits 20 units
    // inside the parent's right edge, whatever its size.
    rect.pivot = anchor;
    rect.offset = offset;
    rect.size = size;
    return object;
}

// A cover has no image of its own; a caller that wants it seen adds one, as uiWindow does with its
// dark tint.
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

// The object returned is the fill, not the track: progress is shown through its fillAmount, which
// starts at 0. The track is its parent, so hiding only the returned object leaves the empty track
// on screen.
cbx::Object& uiProgressBar(cbx::Engine& engine, const std::string& name,
                           const cbx::ObjectRef& parent, cbx::Vec2 anchor, cbx::Vec2 offset) {
    const cbx::Vec2 size{640, 46};
    cbx::Object& back = uiRect(engine, name + "Back", parent, anchor, offset, size);
    // The empty track stands out from the ground (3:1) so the bar reads before it fills.
    back.add<cbx::UIImage>().color = {0.42f, 0.46f, 0.54f, 1.0f};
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

cbx::Callback<void()> onController(const LevelScene& scene, void (gameControllerScript::*op)()) {
    // The callback keeps its own copy of this reference and nothing of the scene. The controller
    // is looked up again at each press, and the press does nothing when it is not found.
    cbx::ObjectRef controller = scene.gameController;
    return [controller, op] {
        if (auto* game = controller.get<gameControllerScript>())
            (game->*op)();
    };
}

glm::vec4 buttonColor(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary:
        return {0.2f, 0.7f, 0.35f, 1.0f};
    case ButtonStyle::Quiet:
        return {0.3f, 0.34f, 0.44f, 1.0f};
    case ButtonStyle::Secondary:
        break;
    }
    // Secondary leaves the switch to end here, so a value that matches no case gets this blue too.
    return {0.2f, 0.55f, 0.95f, 1.0f};
}

cbx::Object& uiButton(cbx::Engine& engine, const std::string& id, const std::string& label,
                      const cbx::ObjectRef& parent, cbx::Vec2 anchor, cbx::Vec2 offset,
                      cbx::Vec2 size, cbx::Callback<void()> onClick, ButtonStyle style) {
    // Width and height are raised to the minimum separately, and the label below takes the raised
    // size, not the one asked for.
    size = glm::max(size, cbx::Vec2(kMinControl));
    cbx::Object& object = uiRect(engine, "button " + id, parent, anchor, offset, size);
    auto& plate = object.add<cbx::UIImage>();
    plate.picture = "buttonPlate";
    plate.color = buttonColor(style);
    auto& button = object.add<cbx::UIButton>();
    button.id = id;
    button.onClick = std::move(onClick);
    addText(uiRect(engine, "label", object.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, size), label, 44.0f);
    return object;
}

// Call this after uiButton has made the label, since the label is narrowed to make room for the
// tag. A second call would put another tag in the same place.
void addButtonTag(cbx::Engine& engine, cbx::Object& button, const std::string& icon,
                  const std::string& text) {
    auto* rect = button.get<cbx::UIRect>();
    const cbx::Vec2 size = rect ? rect->size : cbx::Vec2(400.0f, 110.0f);
    const float iconSize = std::min(64.0f, size.y * 0.6f);
    const float textWidth = text.empty() ? 0.0f : 120.0f;
    // The 24 is the gap between icon and text. On a 400 by 110 button the icon is min(64, 66) =
    // 64, so the tag is 64 + 120 + 24 = 208 wide with text and 88 without.
    const float tagWidth = iconSize + textWidth + 24.0f;
    cbx::Object& tag =
        uiRect(engine, "tag", button.ref(), {1.0f, 0.5f}, {-20.0f, 0.0f}, {tagWidth, size.y});
    cbx::Object& picture =
        uiRect(engine, "tagIcon", tag.ref(), {0.0f, 0.5f}, {0.0f, 0.0f}, cbx::Vec2(iconSize));
    picture.add<cbx::UIImage>().picture = icon;
    if (!text.empty()) {
        cbx::Object& value =
            uiRect(engine, "tagText", tag.ref(), {1.0f, 0.5f}, {0.0f, 0.0f}, {textWidth, size.y});
        addText(value, text, 44.0f).align = cbx::UIText::Align::Right;
    }
    // The label keeps the rest of the plate, on its left.
    if (cbx::Object* label = button.child("label"))
        if (auto* labelRect = label->get<cbx::UIRect>()) {
            // The pivot moves along with the anchor, so the label is placed by its left edge.
            labelRect->anchor = labelRect->pivot = {0.0f, 0.5f};
            labelRect->offset = {24.0f, 0.0f};
            // The 64 is the 24 before the label, the 20 after the tag and a gap of 20 between
            // them. On a 400 wide button with a 208 wide tag the label gets 128, from 24 to 152,
            // and the tag starts at 172. A plate no wider than tagWidth + 64 leaves the label no
            // width.
            labelRect->size = {size.x - tagWidth - 64.0f, size.y};
        }
}

cbx::Object& uiPanel(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                     cbx::Vec2 offset, cbx::Vec2 size, const std::string& title) {
    // A light rim around a deep plate; the ribbon across the top carries the title.
    cbx::Object& panel = uiRect(engine, name, parent, {0.5f, 0.5f}, offset, size);
    auto& rim = panel.add<cbx::UIImage>();
    rim.picture = "panel";
    rim.color = {0.42f, 0.52f, 0.78f, 1.0f};
    // Taking 16 off a centred plate leaves 8 units of rim showing on each side.
    cbx::Object& body =
        uiRect(engine, "panelBody", panel.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, size - 16.0f);
    auto& plate = body.add<cbx::UIImage>();
    plate.picture = "panel";
    plate.color = {0.13f, 0.16f, 0.25f, 1.0f};
    constexpr float kRibbonHeight = 130.0f;
    // Anchored at the top centre and moved up by 40, the 130 high ribbon stands 40 above the panel
    // and covers its top 90 units; content placed higher than that runs into it.
    cbx::Object& ribbon = uiRect(engine, "ribbon", panel.ref(), {0.5f, 0.0f}, {0.0f, -40.0f},
                                 {size.x - 80.0f, kRibbonHeight});
    auto& band = ribbon.add<cbx::UIImage>();
    band.picture = "ribbon";
    band.color = {0.95f, 0.55f, 0.2f, 1.0f};
    cbx::Object& titleText = uiRect(engine, "title", panel.ref(), {0.5f, 0.0f}, {0.0f, -40.0f},
                                    {size.x - 120.0f, kRibbonHeight});
    // The title is the ribbon's sibling, not its child, and its order of 1 sets it over the band.
    titleText.get<cbx::UIRect>()->order = 1;
    addText(titleText, title, 64.0f);
    return panel;
}

cbx::Object& uiIconText(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                        cbx::Vec2 offset, const std::string& icon, const std::string& text,
                        float fontSize) {
    const float iconSize = fontSize * 1.3f;
    // The text gets three font sizes of width beside a gap of 16. At font size 40 the icon is 52,
    // the row 52 + 16 + 120 = 188 wide, and the text 120.
    const cbx::Vec2 size{iconSize + 16.0f + fontSize * 3.0f, iconSize};
    cbx::Object& row = uiRect(engine, name, parent, {0.5f, 0.5f}, offset, size);
    cbx::Object& picture =
        uiRect(engine, "icon", row.ref(), {0.0f, 0.5f}, {0.0f, 0.0f}, cbx::Vec2(iconSize));
    picture.add<cbx::UIImage>().picture = icon;
    cbx::Object& value = uiRect(engine, "text", row.ref(), {1.0f, 0.5f}, {0.0f, 0.0f},
                                {size.x - iconSize - 16.0f, size.y});
    addText(value, text, fontSize).align = cbx::UIText::Align::Left;
    return row;
}

} // namespace cbx::scene
