// A full one-colour container bursts ball by ball and leaves the board.
#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx::game {

namespace {
constexpr double kBurstStep = 0.05;
constexpr double kBeforeRemoval = 0.2;
constexpr int kDestroyingSlot = 8; // the ninth ball's burst removes the container
} // namespace

void containerScript::containerFUll() { startRoutine(containerFUll2()); }

cbx::Routine containerScript::containerFUll2() {
    for (int i = 0; i < static_cast<int>(balls.size()); ++i) {
        if (auto* ball = balls[i].get<ballScript>()) {
            ball->ballFinal();
            if (i == kDestroyingSlot)
                ball->contDestroyBall = true;
        }
        co_await cbx::wait(kBurstStep);
    }
    co_await cbx::wait(kBeforeRemoval);
    containerDestroy();
}

void containerScript::containerDestroy() {
    if (auto* cell = selectedBoxPlace.get<boxPlaceScript>())
        cell->empty = true;
    if (onCheck) {
        // Its examination ends here, and the queue goes on with the next container once this
        // one has left the board (next frame), rather than waiting for the next landing.
        onCheck = false;
        stopRoutines();
        if (auto* controller = gameController.get<gameControllerScript>()) {
            controller->checkingActive = false;
            controller->invoke(&gameControllerScript::checkTheCheckList, 0.0);
        }
    }
    engine().destroy(objectRef());
}

} // namespace cbx::game
