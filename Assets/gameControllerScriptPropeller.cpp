#include "Assets/gameControllerScript.h"
#include "platform/engine/Object.h"

// The power-up flight and the claim land with the propeller feature; the window opening is
// here already because the level start schedules it.
void gameControllerScript::propellerPowerUp() {}
void gameControllerScript::propellerLaunch() {}
void gameControllerScript::propellerWindowUp() {
    if (propellerClaimWindow) propellerClaimWindow->setActive(true);
}
void gameControllerScript::propellerWindowClaim() {}
cbx::Routine gameControllerScript::propellerClaimEnd() { co_return; }
