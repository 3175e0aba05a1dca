#include "platform/host/headless/GameCommands.h"

#include "platform/host/headless/DebugScoreCommand.h"
#include "platform/host/headless/PlayCommands.h"
#include "platform/host/headless/PressCommand.h"
#include "platform/host/headless/ScriptRunner.h"
#include "platform/host/headless/ServiceCommands.h"

namespace cbx::headless {

void registerGameCommands(ScriptRunner& runner) {
    registerPlayCommands(runner);
    registerPressCommand(runner);
    registerServiceCommands(runner);
    registerDebugScoreCommand(runner);
}

} // namespace cbx::headless
