#pragma once
// UI written as tables: one row an object (or one of the small fixed groups of UiParts: a
// button and its label, a panel with its plate, ribbon and title), built in row order by one
// loop. A screen of controls is then data, not a call and a handful of temporaries per control.
#include <cstddef>
#include <cstdint>

#include "scene/SceneParts.h"

namespace cbx::scene {

// A colour a row gives its picture or its text; rows point at constants of this.
struct UiColor {
    float r, g, b, a;
};

// The nine anchor points: left, middle, right along each of top, middle, bottom.
enum UiAnchor : std::uint8_t { TL, TC, TR, ML, MC, MR, BL, BC, BR };

enum class UiKind : std::uint8_t {
    Rect,   // uiRect, with the picture and text the row names
    Button, // uiButton; the row's picture, tint and text size restyle its plate and label
    Panel,  // uiPanel titled with the row's text
    Window, // uiWindow drawn at the row's order
    Cover,  // uiCover drawn at the row's order, in the row's tint when it has one
    Bar,    // uiProgressBar: the row's object is the fill
    Tag,    // addButtonTag on the parent row's button: the row's picture and text
};

struct UiBuild;

// Where a row hangs: an earlier row of the same table, or the root the table is built under.
inline constexpr std::int8_t kUiRoot = -1;

struct UiRow {
    const char* name = nullptr; // a button's id
    const char* text = nullptr; // a text on the object (a button's label, a panel's title)
    const char* picture = nullptr;
    // Offset and size in half units: every place and size on the screen is a whole or a half.
    std::int16_t x2 = 0, y2 = 0, w2 = 0, h2 = 0;
    std::uint8_t size = 0;                                  // of the text (0: a button label's own)
    void (game::gameControllerScript::*action)() = nullptr; // a button's press
    void (*press)(cbx::Engine&) = nullptr;                  // or this, with the engine
    cbx::ObjectRef LevelScene::*slot = nullptr;             // where the scene keeps the object
    // What a row cannot say (animations, sounds, other presses): run once the object is built,
    // before the next row.
    void (*more)(UiBuild&, cbx::Object&) = nullptr;
    const UiColor* image = nullptr; // the picture's colour (a plain rectangle when no picture)
    const UiColor* ink = nullptr;   // the text's colour
    UiKind kind = UiKind::Rect;
    std::int8_t parent = kUiRoot;
    UiAnchor anchor = MC;
    std::int8_t order = 0; // a window's or cover's; any other rect's own when not 0
    ButtonStyle style = ButtonStyle::Secondary;
    bool hidden = false;    // set inactive once built
    std::int8_t align = -1; // the text's cbx::UIText::Align; -1: as addText leaves it

    constexpr UiRow says(const char* value, int fontSize) const {
        UiRow r = *this;
        r.text = value;
        r.size = static_cast<std::uint8_t>(fontSize);
        return r;
    }
    constexpr UiRow left() const { return aligned(0); }
    constexpr UiRow right() const { return aligned(2); }
    constexpr UiRow pic(const char* name) const {
        UiRow r = *this;
        r.picture = name;
        return r;
    }
    constexpr UiRow tint(const UiColor& color) const {
        UiRow r = *this;
        r.image = &color;
        return r;
    }
    constexpr UiRow inked(const UiColor& color) const {
        UiRow r = *this;
        r.ink = &color;
        return r;
    }
    constexpr UiRow off() const {
        UiRow r = *this;
        r.hidden = true;
        return r;
    }
    constexpr UiRow at(int drawOrder) const {
        UiRow r = *this;
        r.order = static_cast<std::int8_t>(drawOrder);
        return r;
    }
    constexpr UiRow in(cbx::ObjectRef LevelScene::*where) const {
        UiRow r = *this;
        r.slot = where;
        return r;
    }
    constexpr UiRow then(void (*fn)(UiBuild&, cbx::Object&)) const {
        UiRow r = *this;
        r.more = fn;
        return r;
    }
    constexpr UiRow onPress(void (*fn)(cbx::Engine&)) const {
        UiRow r = *this;
        r.press = fn;
        return r;
    }

  private:
    constexpr UiRow aligned(int a) const {
        UiRow r = *this;
        r.align = static_cast<std::int8_t>(a);
        return r;
    }
};

// Reached only by a row whose place or size is no whole or half unit: the table then fails to
// compile.
void uiValueNotInHalfUnits();
constexpr std::int16_t halfUnits(float v) {
    const float twice = v * 2.0f;
    if (static_cast<float>(static_cast<std::int16_t>(twice)) != twice)
        uiValueNotInHalfUnits();
    return static_cast<std::int16_t>(twice);
}

constexpr UiRow uiRectRow(const char* name, int parent, UiAnchor anchor, float x, float y, float w,
                          float h) {
    UiRow r;
    r.name = name;
    r.parent = static_cast<std::int8_t>(parent);
    r.anchor = anchor;
    r.x2 = halfUnits(x);
    r.y2 = halfUnits(y);
    r.w2 = halfUnits(w);
    r.h2 = halfUnits(h);
    return r;
}

constexpr UiRow uiButtonRow(const char* id, const char* label, int parent, UiAnchor anchor, float x,
                            float y, float w, float h,
                            void (game::gameControllerScript::*action)() = nullptr,
                            ButtonStyle style = ButtonStyle::Secondary) {
    UiRow r = uiRectRow(id, parent, anchor, x, y, w, h);
    r.kind = UiKind::Button;
    r.text = label;
    r.action = action;
    r.style = style;
    return r;
}

constexpr UiRow uiPanelRow(const char* name, int parent, float x, float y, float w, float h,
                           const char* title) {
    UiRow r = uiRectRow(name, parent, MC, x, y, w, h);
    r.kind = UiKind::Panel;
    r.text = title;
    return r;
}

constexpr UiRow uiWindowRow(const char* name, int order, UiKind kind = UiKind::Window) {
    UiRow r;
    r.name = name;
    r.kind = kind;
    r.order = static_cast<std::int8_t>(order);
    return r;
}

constexpr UiRow uiBarRow(const char* name, int parent, UiAnchor anchor, float x, float y) {
    UiRow r = uiRectRow(name, parent, anchor, x, y, 0.0f, 0.0f);
    r.kind = UiKind::Bar;
    return r;
}

constexpr UiRow uiTagRow(int button, const char* icon, const char* text) {
    UiRow r;
    r.kind = UiKind::Tag;
    r.parent = static_cast<std::int8_t>(button);
    r.picture = icon;
    r.text = text;
    return r;
}

// What a row's `then` sees: the scene being built and the objects of the rows so far (valid
// while the table is being built).
struct UiBuild {
    cbx::Engine& engine;
    LevelScene& scene;
    cbx::Object** built;
};

// Builds `rows` in order under `root` (the screen when null); returns the first row's object.
cbx::Object& buildUi(cbx::Engine& engine, LevelScene& scene, cbx::Object* root, const UiRow* rows,
                     std::size_t count);
template <std::size_t N>
cbx::Object& buildUi(cbx::Engine& engine, LevelScene& scene, cbx::Object* root,
                     const UiRow (&rows)[N]) {
    return buildUi(engine, scene, root, rows, N);
}

} // namespace cbx::scene
