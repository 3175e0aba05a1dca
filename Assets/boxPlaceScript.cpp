/*
 * Keeps a board cell's lock state and paints its floor to match. start() finds the lock icons
 * among the children by name, hides them and shows the ones that fit the lock. After that, locked
 * makes the highlight calls do nothing, while containers write empty as they take and leave the
 * cell. unlock() clears the lock and frees the cell.
 */
#include "Assets/boxPlaceScript.h"

#include "Assets/gameControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"

namespace cbx::game {

namespace {
gameControllerScript* controller(cbx::Engine& engine) {
    return engine.find("gameController").get<gameControllerScript>();
}
} // namespace

void boxPlaceScript::start() {
    for (const auto& childRef : object().children()) {
        cbx::Object* child = childRef.get();
        if (!child)
            continue;
        if (child->name == "lockImg") {
            lockImg = childRef;
            child->setActive(false);
        } else if (child->name == "lockScoreText") {
            lockText = childRef;
            if (auto* text = child->get<cbx::WorldText>())
                text->text = std::to_string(lockScore);
            child->setActive(false);
        } else if (child->name == "rwImg") {
            rwImg = childRef;
            child->setActive(false);
        }
    }
    if (locked) {
        empty = false;
        setFloor(2);
        // With lockScore 500 the cell shows the lock and the text "500"; with 9999 it shows rwImg
        // and sets rwLocked, which onPointerDown() requires.
        if (lockScore >= kAdLockScore) {
            if (rwImg)
                rwImg->setActive(true);
            rwLocked = true;
        } else {
            if (lockImg)
                lockImg->setActive(true);
            if (lockText)
                lockText->setActive(true);
        }
    }
    // A removed cell is scaled to nothing but stays in the scene, and counts as locked and taken
    // even if locked was not set.
    if (lockedFull) {
        object().localScale = cbx::Vec3(0.0f);
        locked = true;
        empty = false;
    }
}

void boxPlaceScript::canPlace() {
    if (!locked)
        setFloor(1);
}

void boxPlaceScript::cantPlace() {
    if (!locked)
        setFloor(0);
}

void boxPlaceScript::lockPlace() {
    locked = true;
    empty = false;
    setFloor(2);
}

void boxPlaceScript::checkLockScore() {
    if (!locked)
        return;
    engine().log("UNLOCK CHECK2");
    auto* game = controller(engine());
    if (game && game->score >= lockScore) {
        engine().log("UNLOCK CHECK3");
        unlock();
    }
}

void boxPlaceScript::unlock() {
    // The counter stops at 20, but the cell unlocks regardless, also when there is no controller.
    if (auto* game = controller(engine()); game && game->unlockedPlacesCount < 20)
        ++game->unlockedPlacesCount;
    locked = false;
    rwLocked = false;
    empty = true;
    if (auto* animator = object().get<cbx::Animator>())
        animator->play("boxPlaceUnlockAnim");
    setFloor(0);
}

// The index must be 0 to 2, as the array access does not check it.
void boxPlaceScript::setFloor(int materialIndex) {
    if (auto* renderer = placeIn.get<cbx::MeshRenderer>())
        renderer->material = mats[static_cast<std::size_t>(materialIndex)];
}

} // namespace cbx::game
