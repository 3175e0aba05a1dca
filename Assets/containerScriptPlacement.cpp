// The container's part in the player's move: the highlight of the cell under a
// held container, the glides onto a cell or back to the dock, the drop and the
// landing.
#include <cmath>

#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "platform/services/haptics/Haptics.h"

// The tutorial hints come with the tutorial itself; until then a landing has
// none to advance.
#if __has_include("Assets/tutorialScript.h")
#include "Assets/tutorialScript.h"
#define CBX_HAS_TUTORIAL 1
#endif

namespace cbx::game {

namespace {
constexpr float kCellStep = 0.1f; // per physics tick, onto the cell
constexpr float kDockStep = 0.4f; // per physics tick, to the dock position
constexpr float kPlacedHeight = 0.44f;

// The landing: hands the new board to the fail check, the match resolution, the
// dock refill and the tutorial, in that order.
void land(containerScript& self) {
    if (auto& haptics = self.engine().services().haptics)
        haptics->lightImpact();
    if (auto* thud = self.object().get<cbx::AudioSource>())
        thud->play();
    self.placed = true;
    self.moveToBoxPlace = false;
    auto* controller = self.gameController.get<gameControllerScript>();
    if (controller) {
        controller->failCheckListAdd(self.objectRef());
    }
    self.checkContsAround();
    if (!controller)
        return;
    // The dock countdown: the third landing of a group brings the next three.
    controller->contCountCheck();
    controller->checkTheCheckList();
    controller->newPut = true;
    controller->checkAllActive = false;
    // A new board: no examination cycle yet. Emptied only now, after the flags above, since an
    // examination started by this landing saw them before they were set.
    controller->examinedStates.clear();
#ifdef CBX_HAS_TUTORIAL
    if (auto* hint = controller->tutorial.get<tutorialScript>())
        hint->tutorialNext();
#endif
}
} // namespace

boxPlaceScript* containerScript::removedCellAt(cbx::Vec3 point) const {
    // A removed cell is scaled away, and its collider with it, so the ray meets what lies
    // below; over its place it is still a cell that takes nothing, as a locked one.
    auto* layout = levelController.get<levelControllerScript>();
    if (!layout)
        return nullptr;
    for (const auto& place : layout->places) {
        auto* cell = place.get<boxPlaceScript>();
        const auto* collider = place ? place->get<cbx::Collider>() : nullptr;
        if (!cell || !cell->lockedFull || !collider)
            continue;
        const cbx::Vec3 at = place->position();
        if (std::abs(point.x - at.x) <= collider->size.x * 0.5f &&
            std::abs(point.z - at.z) <= collider->size.z * 0.5f)
            return cell;
    }
    return nullptr;
}

void containerScript::update() {
    if (!active)
        return;
    cbx::Ray ray{object().position(), -object().up()};
    // A ray never reports a collider containing its origin, so the held container
    // is not hit.
    cbx::RaycastHit hit = engine().physics().raycast(ray);
    if (!hit)
        return;
    auto* cell = hit.collider->object().get<boxPlaceScript>();
    if (!cell)
        cell = removedCellAt(hit.point);
    if (cell) {
        if (!cell->empty)
            return; // a locked or taken cell never replaces the choice
        cbx::ObjectRef cellRef = cell->objectRef();
        selectedBoxPlace = cellRef;
        if (selectedBoxPlace2 && !(selectedBoxPlace2 == cellRef)) {
            if (auto* previous = selectedBoxPlace2.get<boxPlaceScript>())
                previous->cantPlace();
        }
        selectedBoxPlace2 = cellRef;
        cell->canPlace();
        return;
    }
    if (auto* chosen = selectedBoxPlace.get<boxPlaceScript>()) {
        chosen->cantPlace();
        selectedBoxPlace.reset();
    }
}

void containerScript::checkBoxPlace() {
    if (auto* cell = selectedBoxPlace.get<boxPlaceScript>()) {
        cbx::Vec3 at = cell->object().position();
        boxPlaceVector = {at.x, kPlacedHeight, at.z};
        moveToBoxPlace = true;
        cell->empty = false; // no other container may choose it now
        cell->cantPlace();
        return;
    }
    moveToFirstPlace = true;
}

void containerScript::fixedUpdate() {
    if (moveToBoxPlace) {
        object().setPosition(cbx::moveTowards(object().position(), boxPlaceVector, kCellStep));
        if (cbx::arrived(object().position(), boxPlaceVector))
            land(*this);
    }
    if (moveToFirstPlace) {
        object().setPosition(cbx::moveTowards(object().position(), firstPlace, kDockStep));
        if (cbx::arrived(object().position(), firstPlace)) {
            if (auto* animator = object().get<cbx::Animator>())
                animator->play("firstPlaced");
            moveToFirstPlace = false;
        }
    }
}

} // namespace cbx::game
