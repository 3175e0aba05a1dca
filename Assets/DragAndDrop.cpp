#include "Assets/DragAndDrop.h"

#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/services/haptics/Haptics.h"

namespace cbx::game {

void DragAndDrop::start() { myMainCamera = cbx::Camera::main(engine()); }

cbx::Vec3 DragAndDrop::pointerPlanePoint() const {
    cbx::Camera* camera = myMainCamera.get();
    if (!camera)
        return object().position(); // no camera: the container stays where it is
    cbx::Ray ray = camera->screenPointToRay(engine().input().position(), engine().screenSize());
    return ray.at(dragPlane.raycast(ray));
}

void DragAndDrop::onPointerDown() {
    auto* container = object().get<containerScript>();
    if (!container || container->placed)
        return;
    cbx::Camera* camera = myMainCamera.get();
    if (!camera)
        return;
    dragPlane = cbx::Plane::through(camera->object().forward(), object().position());
    if (auto& haptics = engine().services().haptics)
        haptics->lightImpact();
    offset = object().position() - pointerPlanePoint();

    // Picked up again while gliding onto its cell: the cell is given back now, so
    // a drop elsewhere (or back at the dock) never leaves it marked taken with
    // nothing on it. A drop without another choice takes it again through
    // checkBoxPlace().
    if (container->moveToBoxPlace) {
        if (auto* cell = container->selectedBoxPlace.get<boxPlaceScript>())
            cell->empty = true;
    }
    container->active = true;
    container->moveToFirstPlace = false;
    container->moveToBoxPlace = false;
}

void DragAndDrop::onPointerDrag() {
    auto* container = object().get<containerScript>();
    if (!container || container->placed || !myMainCamera)
        return;
    cbx::Vec3 p = pointerPlanePoint();
    object().setPosition({p.x + offset.x, kHeldHeight, p.z + offset.z + kHeldZOffset});
}

void DragAndDrop::onPointerUp() {
    auto* container = object().get<containerScript>();
    if (!container || container->placed)
        return;
    container->active = false;
    container->checkBoxPlace();
}

} // namespace cbx::game
