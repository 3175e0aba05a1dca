#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"

// The record of containers on cells and the fail check; the window, the continues and the
// list procedures land with fail detection.
void gameControllerScript::failCheckListAdd(cbx::ObjectRef containerOn) {
    for (auto& slot : failCheckList) {
        if (!slot) {
            slot = containerOn;
            break;
        }
    }
    int count = 0;
    for (const auto& slot : failCheckList)
        if (slot) ++count;
    if (count == unlockedPlacesCount) {
        startRoutine(failCheck());
        canFail = true;
    }
}

cbx::Routine gameControllerScript::failCheck() { co_return; }
void gameControllerScript::continueWindowDown() {}
void gameControllerScript::levelFailContinueWithCoin() {}
void gameControllerScript::rwFailContinue() {}
void gameControllerScript::rewardedContinue() {}
int gameControllerScript::failListRefill() { return 0; }
int gameControllerScript::randomContainerPick(int, bool) { return -1; }
