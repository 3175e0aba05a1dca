#pragma once
// One hint of the first level's chain: each landing hides the current hint and, a quarter of a
// second later, shows the next.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class tutorialScript : public cbx::Component {
  public:
    static constexpr float kSizeUpScale = 0.22f;
    static constexpr double kSizeUpDelay = 1.5;
    static constexpr double kChangeDelay = 0.25;

    cbx::ObjectRef nextTutorial; // inactive in the scene; empty on the last hint

    void start() override;

    void sizeUp();
    void tutorialNext();
    void destroyTutor();
};

} // namespace cbx::game
