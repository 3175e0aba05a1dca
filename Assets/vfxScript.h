#pragma once
// A burst effect: a slightly varied sound, then it clears itself away.
#include "platform/engine/Component.h"

namespace cbx::game {

class vfxScript : public cbx::Component {
  public:
    void start() override;
    static constexpr double kLifetime = 1.5;
};

} // namespace cbx::game
