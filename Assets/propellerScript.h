#pragma once
// The propeller: flies from the launch point to one placed container on a bowed path, speeding
// up in the second half, and removes the container when it arrives.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class propellerScript : public cbx::Component {
  public:
    // --- fields, in declaration order ---
    cbx::Vec3 target{0.0f};       // the container's position raised by 0.5 on y
    float curveMultiplier = 0.0f; // -1 or +1: the side of the bow
    float halfZ = 0.0f;           // half the z distance from the launch point to target
    float curveLimit = 0.0f;      // the size of the bow, chosen from target.z
  private:
    bool directMove = false; // the bow has ended: straight on to the target
  public:
    float speed = 0.15f; // world units per physics tick; grows in the second half
    cbx::ObjectRef container;
    cbx::Prefab propellerVfx; // left at the point of arrival
    // What the flight cost, given back if it finds nothing to remove: a stored propeller, the
    // price in coins, or nothing (the rescue's propellers).
    enum class Paid { nothing, storedPropeller, coins };
    Paid paid = Paid::nothing;

    void propellerSet();
    void fixedUpdate() override;
    void propellerFin();

    bool flyingStraight() const { return directMove; }

  private:
    // Arrived with the target gone from the board (it burst, or an examination emptied it):
    // another container standing on a cell is taken instead, or, with none left, the flight
    // ends and its cost comes back.
    void targetLost();
    bool refunded_ = false;
};

} // namespace cbx::game
