#pragma once
// Removes its object a set time after it starts (effects, the move sound).
#include "platform/engine/Component.h"

namespace cbx::game {

class destroyAnyScript : public cbx::Component {
  public:
    float destTime = 0.0f; // seconds, set in the scene
    void start() override;
};

} // namespace cbx::game
