#pragma once
// A board cell: free, taken, score-locked, advertisement-locked or removed.
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Render.h"

namespace cbx::game {

class boxPlaceScript : public cbx::Component {
  public:
    // Lock scores at or above this mark an advertisement lock.
    static constexpr std::int32_t kAdLockScore = 9999;

    // --- fields, in declaration order ---
    cbx::ObjectRef placeIn; // the visible floor
    bool empty = true;
    std::array<cbx::MaterialRef, 3> mats; // normal, highlight, locked
    bool locked = false;
    bool lockedFull = false;
    bool rwLocked = false;
    cbx::ObjectRef lockImg;
    cbx::ObjectRef rwImg;
    cbx::ObjectRef lockText;
    std::int32_t lockScore = 0;

    void start() override;
    void onPointerDown() override;

    void canPlace();
    void cantPlace();
    void lockPlace();
    void checkLockScore();
    void unlock();

  private:
    void setFloor(int materialIndex);
};

} // namespace cbx::game
