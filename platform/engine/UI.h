#pragma once
// Screen-space user interface: rectangles anchored to the safe area of the screen (or to a
// parent rectangle), text, images with colour, picture and fill amount, and buttons.
// Coordinates are UI units, origin top-left, y down. One unit is the same length on both axes:
// the 1080 x 1920 design screen is scaled uniformly to fit the safe area, and the longer side
// gets the extra units (a 390 x 844 phone is 1080 x 2337 units), so pieces anchored to an edge
// stay at that edge.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace cbx {

inline constexpr Vec2 kUiReferenceSize{1080.0f, 1920.0f};

struct UiRectArea {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Insets of the screen's safe area (notch, rounded corners, home indicator), in points.
struct SafeInsets {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
};

// How the UI lies on one screen: the scale and the screen and safe area in UI units.
struct UiScreen {
    float pixelsPerUnit = 1.0f;
    float pointsPerUnit = 1.0f;
    UiRectArea screen; // the whole screen, from (0, 0)
    UiRectArea safe;   // the part of it clear of notches: the frame of the root rects
};
// The UI of a screen of `pixels` with `pixelsPerPoint` and the safe area `insets` (points).
UiScreen layUiScreen(Vec2 pixels, float pixelsPerPoint, const SafeInsets& insets);
// The largest rectangle of `aspect` (width / height) centred on a screen of `size`, in whole
// pixels: where a game that keeps its shape is drawn, with bars on the sides left over.
UiRectArea letterbox(Vec2 size, float aspect);

class UIRect : public Component {
  public:
    Vec2 anchor{0.5f}; // point of the parent rectangle (0..1 each axis) the rect hangs from
    Vec2 pivot{0.5f};  // point of this rect (0..1) placed at anchor + offset
    Vec2 offset{0.0f}; // reference pixels
    Vec2 size{100.0f};
    int order = 0;              // drawing and hit order among siblings: higher is in front
    bool blocksPointer = false; // takes presses over it even without a button
    // None: the rect has its own size. Frame: it fills its frame (the parent rect, or the
    // safe area for a root) and `size` is ignored. Screen: it fills the whole screen, notch
    // included (the dimmed ground of a window); `offset` still moves it (windows slide).
    enum class Stretch { None, Frame, Screen } stretch = Stretch::None;

    // Rectangle in UI units, following the UIRect parents and scaled by the object's scale
    // about its pivot (a rect scaled to zero has no area: it is neither drawn nor hit).
    UiRectArea area() const;
};

class UIText : public Component {
  public:
    std::string text;
    float fontSize = 48.0f;
    glm::vec4 color{1.0f};
    enum class Align { Left, Center, Right } align = Align::Center;
};

class UIImage : public Component {
  public:
    glm::vec4 color{1.0f};
    std::string picture;     // name of a generated picture; empty: a plain rectangle
    float fillAmount = 1.0f; // 0..1, horizontal fill from the left
};

class UIButton : public Component {
  public:
    std::string id;           // the name a script presses it by
    Callback<void()> onClick; // runs on release over the button
    bool interactable = true;
};

// A control a tap can press now: its button's id and its rectangle in UI units.
struct UiControl {
    std::string id;
    UiRectArea area;
};

// Whether a tap can reach a control now, and if not, why: what a script, a replay or the page
// is told when it presses one a finger could not.
struct UiReach {
    enum class Kind { Reached, Missing, Hidden, OffScreen, Covered } kind = Kind::Reached;
    std::string coveredBy; // Covered: the window (or control) in front of the control's centre
    explicit operator bool() const { return kind == Kind::Reached; }
};

// Finds the frontmost active UI rectangle under a point that takes the pointer, and presses
// buttons by id (headless scripts).
class UiSystem {
  public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}
    // Active UI objects back to front, the order they are drawn in: a tree walk from the roots
    // (rects with no rect above them), siblings by `order` then creation, a parent before its
    // children, so a child always lies in front of its parent.
    std::vector<const Object*> drawOrder() const;
    // Frontmost active UIRect under p (UI units) that has a button or blocks the pointer.
    UIRect* hit(Vec2 referencePoint) const;
    // The active, interactable button with this id, or nullptr.
    UIButton* button(const std::string& id) const;
    // Every button a tap reaches now, in drawing order: active, interactable, with an area on
    // the screen and frontmost at its centre (a window's ground hides the HUD below it).
    std::vector<UiControl> controls() const;
    // Whether a tap reaches the button with this id now: it is among controls().
    UiReach reach(const std::string& id) const;
    // Presses the button with this id as a finger would: false, and nothing pressed, when no
    // tap reaches it now (see reach()). Scripts, replays and the page press through this.
    bool tap(const std::string& id);
    // Runs the press of the active button with this id wherever it lies (tests that work a
    // service's control directly); false when no active button has it.
    bool press(const std::string& id);

  private:
    // Objects with a UIRect and none above, active, in drawing order.
    std::vector<const Object*> roots() const;

    Engine& engine_;
    mutable ComponentList<UIButton> buttons_;
    mutable ComponentList<UIRect> rects_;
};

} // namespace cbx
