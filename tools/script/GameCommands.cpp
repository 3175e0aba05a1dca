/*
 * Fills one runner with the game's command groups by calling their register functions in turn; if
 * two groups used the same name, the later one would win, as addCommand replaces.
 */
#include "tools/script/GameCommands.h"

#include "tools/script/DebugScoreCommand.h"
#include "tools/script/PlayCommands.h"
#include "tools/script/PressCommand.h"
#include "tools/script/ScreenCommand.h"
#include "tools/script/ScriptRunner.h"
#include "tools/script/ServiceCommands.h"

namespace cbx::tools {

void registerGameCommands(ScriptRunner& runner) {
    registerPlayCommands(runner);
    registerPressCommand(runner);
    registerServiceCommands(runner);
    registerDebugScoreCommand(runner);
    registerScreenCommand(runner);
}

} // namespace cbx::tools
