#pragma once
// Drag handler of a container: pick it up at its dock, carry it over the board
// on a plane that faces the camera, and hand it to checkBoxPlace() at release.
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class DragAndDrop : public cbx::Component {
  public:
    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // The height at which a held container floats.
    static constexpr float kHeldHeight = 1.06f;
    // The held container sits this far beyond the pointer's plane point along
    // world z, so the finger does not hide it.
    static constexpr float kHeldZOffset = 1.0f;

  private:
    // The plane point under the pointer's current screen position.
    cbx::Vec3 pointerPlanePoint() const;

    cbx::Plane dragPlane;
    cbx::Vec3 offset{0.0f};
    cbx::Ref<cbx::Camera> myMainCamera;
};

} // namespace cbx::game
