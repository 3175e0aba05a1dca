#pragma once
// Pointer input as the host reports it. The engine routes queued events once per frame: the UI
// gets them first, the rest goes to world colliders through the main camera's ray.
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Math.h"

namespace cbx {

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind = Kind::Move;
    Vec2 position{0.0f}; // screen pixels, origin top-left
    int button = 0;      // 0 primary, 1 secondary
};

class Input {
  public:
    void push(PointerEvent event) {
        if (tap)
            tap(event);
        queue_.push_back(event);
    }
    void pointerDown(Vec2 p, int button = 0) { push({PointerEvent::Kind::Down, p, button}); }
    void pointerMove(Vec2 p) { push({PointerEvent::Kind::Move, p, 0}); }
    void pointerUp(Vec2 p, int button = 0) { push({PointerEvent::Kind::Up, p, button}); }

    Vec2 position() const { return position_; }
    bool held() const { return held_; }
    // The primary / secondary button went down during the current frame.
    bool primaryWentDown() const { return primaryDown_; }
    bool secondaryWentDown() const { return secondaryDown_; }

    // Sees every event as it comes in (the replay recorder).
    Callback<void(const PointerEvent&)> tap;

  private:
    friend class Engine;
    std::vector<PointerEvent> queue_;
    Vec2 position_{0.0f};
    bool held_ = false;
    bool primaryDown_ = false;
    bool secondaryDown_ = false;
};

} // namespace cbx
