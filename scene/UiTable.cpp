/*
 * Turns a table of UiRow data into live UI objects in one pass. For each row buildUi finds the
 * parent among the objects already built, converts anchor, offset and size, and calls the matching
 * builder of UiParts. It then stores the object for later rows, applies the hidden flag, fills the
 * scene's slot and runs the row's own hook.
 */
#include "scene/UiTable.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace cbx::scene {

namespace {

glm::vec4 vec(const UiColor& c) { return {c.r, c.g, c.b, c.a}; }

void styleText(cbx::UIText& text, const UiRow& row) {
    if (row.ink)
        text.color = vec(*row.ink);
    if (row.align >= 0)
        text.align = static_cast<cbx::UIText::Align>(row.align);
}

// An action on the controller wins over a plain press function when a row has both; with neither,
// the button gets an empty callback. The press lambda holds the engine by reference, so the engine
// must outlive the button.
cbx::Callback<void()> pressOf(cbx::Engine& engine, LevelScene& scene, const UiRow& row) {
    if (row.action)
        return onController(scene, row.action);
    if (auto* press = row.press)
        return [&engine, press] { press(engine); };
    return {};
}

} // namespace

cbx::Object& buildUi(cbx::Engine& engine, LevelScene& scene, cbx::Object* root, const UiRow* rows,
                     std::size_t count) {
    std::vector<cbx::Object*> built(count, nullptr);
    UiBuild build{engine, scene, built.data()};
    for (std::size_t i = 0; i < count; ++i) {
        const UiRow& row = rows[i];
        // A parent index must point to an earlier row: a later one is still null here, and the
        // object would be built without a parent.
        cbx::Object* above =
            row.parent == kUiRoot ? root : built[static_cast<std::size_t>(row.parent)];
        const cbx::ObjectRef parent = above ? above->ref() : cbx::ObjectRef();
        // The enum runs row by row, so the remainder gives the column and the quotient the line:
        // BC is 7, giving {0.5, 1.0}, the middle of the bottom edge.
        const cbx::Vec2 anchor{static_cast<float>(row.anchor % 3) * 0.5f,
                               static_cast<float>(row.anchor / 3) * 0.5f};
        const cbx::Vec2 offset{row.x2 * 0.5f, row.y2 * 0.5f};
        const cbx::Vec2 size{row.w2 * 0.5f, row.h2 * 0.5f};
        const char* text = row.text ? row.text : "";
        cbx::Object* made = nullptr;
        switch (row.kind) {
        case UiKind::Rect: {
            made = &uiRect(engine, row.name, parent, anchor, offset, size);
            if (row.order != 0)
                made->get<cbx::UIRect>()->order = row.order;
            if (row.picture || row.image) {
                auto& image = made->add<cbx::UIImage>();
                if (row.picture)
                    image.picture = row.picture;
                if (row.image)
                    image.color = vec(*row.image);
            }
            if (row.text)
                styleText(addText(*made, row.text, static_cast<float>(row.size)), row);
            break;
        }
        case UiKind::Button: {
            made = &uiButton(engine, row.name, text, parent, anchor, offset, size,
                             pressOf(engine, scene, row), row.style);
            if (auto* plate = made->get<cbx::UIImage>()) {
                if (row.picture)
                    plate->picture = row.picture;
                if (row.image)
                    plate->color = vec(*row.image);
            }
            if (row.size > 0)
                if (cbx::Object* label = made->child("label"))
                    label->get<cbx::UIText>()->fontSize = static_cast<float>(row.size);
            break;
        }
        // Panels are centred on their parent, so the row's anchor is not used.
        case UiKind::Panel:
            made = &uiPanel(engine, row.name, parent, offset, size, text);
            break;
        case UiKind::Window:
            made = &uiWindow(engine, row.name, parent, row.order);
            break;
        case UiKind::Cover:
            made = &uiCover(engine, row.name, parent, row.order);
            if (row.image)
                made->add<cbx::UIImage>().color = vec(*row.image);
            break;
        // The bar has a fixed size, so the row's is ignored.
        case UiKind::Bar:
            made = &uiProgressBar(engine, row.name, parent, anchor, offset);
            break;
        case UiKind::Tag:
            // A tag row stands for its parent button, so its hidden flag, slot and hook act on
            // that button. It needs a button row as parent and a picture that is not null.
            made = above;
            addButtonTag(engine, *made, row.picture, text);
            break;
        }
        // Stored before the hook runs, so the hook can reach this object through build.built as
        // well.
        built[i] = made;
        if (row.hidden)
            made->setActive(false);
        if (row.slot)
            scene.*row.slot = made->ref();
        if (row.more)
            row.more(build, *made);
    }
    // The table must have at least one row, as front() needs an element.
    return *built.front();
}

} // namespace cbx::scene
