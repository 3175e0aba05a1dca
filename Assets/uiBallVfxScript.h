#pragma once
// The ball icon that a burst sends to the score target; it adds one point when
// it gets there.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx {
class Collider;
}

namespace cbx::game {

class uiBallVfxScript : public cbx::Component {
  public:
    std::vector<cbx::ObjectRef> ballImgs; // one inactive image per colour index
    cbx::ObjectRef target;
    float halfZ = 0.0f;
    float curveLimit = 0.0f;
    float curveLR = 0.0f;
    float destroySayac = 0.0f;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(cbx::Collider& other) override;

    void setBallImg(int color);

  private:
    void finish();
    bool directMove = false;
    // One icon is one point: a trigger contact and the timed finish in the same
    // frame must not both count it.
    bool finished = false;
};

} // namespace cbx::game
