#pragma once
// A ball inside a container: its colour, its glide to a new slot, its burst.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class ballScript : public cbx::Component {
  public:
    cbx::ObjectRef ballInside; // the visible inner body; its material shows the colour
    std::int32_t ballColor = 0;
    cbx::Vec3 targetVector{0.0f};
    bool moveToTarget = false;
    bool lastBall = false;
    bool contDestroyBall = false;
    cbx::ObjectRef container;
    cbx::Prefab UIvfxPref;
    std::vector<cbx::Prefab> explodeVfx; // per colour index
    cbx::Prefab ballMoveSound;

    void fixedUpdate() override;
    void ballMoveSoundPlay();
    void ballFinal();
    void explodeFunc();
};

} // namespace cbx::game
