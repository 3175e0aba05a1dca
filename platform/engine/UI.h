#pragma once
// Screen-space user interface: rectangles anchored to the screen (or to a parent rectangle),
// text, images with colour, picture and fill amount, and buttons. Coordinates are in reference
// pixels of a 1080 x 1920 portrait screen, origin top-left, y down; hosts scale them.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cbx {

inline constexpr Vec2 kUiReferenceSize{1080.0f, 1920.0f};

struct UiRectArea {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class UIRect : public Component {
  public:
    Vec2 anchor{0.5f}; // point of the parent rectangle (0..1 each axis) the rect hangs from
    Vec2 pivot{0.5f};  // point of this rect (0..1) placed at anchor + offset
    Vec2 offset{0.0f}; // reference pixels
    Vec2 size{100.0f};
    int order = 0;              // drawing and hit order among siblings: higher is in front
    bool blocksPointer = false; // takes presses over it even without a button

    // Rectangle in reference pixels, following the UIRect parents and scaled by the object's
    // scale about its pivot (a rect scaled to zero has no area: it is neither drawn nor hit).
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
    std::string id;                // the name a script presses it by
    std::function<void()> onClick; // runs on release over the button
    bool interactable = true;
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
    // Frontmost active UIRect under p (reference pixels) that has a button or blocks the pointer.
    UIRect* hit(Vec2 referencePoint) const;
    // The active, interactable button with this id, or nullptr.
    UIButton* button(const std::string& id) const;
    // Presses the button with this id; false when no active button has it.
    bool press(const std::string& id);

  private:
    Engine& engine_;
};

} // namespace cbx
