/*
 * Gives a script runner the game's commands by passing it to the play and press registrations in
 * turn.
 */
#include "platform/host/headless/GameCommands.h"

#include "platform/host/headless/PlayCommands.h"
#include "platform/host/headless/PressCommand.h"
#include "platform/host/headless/ScriptRunner.h"

namespace cbx::headless {

void registerGameCommands(ScriptRunner& runner) {
    registerPlayCommands(runner);
    registerPressCommand(runner);
}

} // namespace cbx::headless
