#include "tools/script/GameCommands.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <system_error>

#include "tools/script/DebugScoreCommand.h"
#include "tools/script/PlayCommands.h"
#include "tools/script/PressCommand.h"
#include "tools/script/ScriptRunner.h"
#include "tools/script/ServiceCommands.h"

namespace cbx::headless {

void registerGameCommands(ScriptRunner& runner) {
    registerPlayCommands(runner);
    registerPressCommand(runner);
    registerServiceCommands(runner);
    registerDebugScoreCommand(runner);
}

int runScriptFile(const std::string& script, Engine& engine,
                  const std::function<void(ScriptRunner&)>& moreCommands) {
    ScriptRunner runner;
    registerGameCommands(runner);
    if (moreCommands)
        moreCommands(runner);
    if (script == "-")
        return runner.run(std::cin, engine, std::cout, std::cerr);
    std::ifstream file(script);
    if (!file) {
        std::cerr << "colorbox: cannot read the script " << script << ": "
                  << std::generic_category().message(errno) << '\n';
        return 2;
    }
    return runner.run(file, engine, std::cout, std::cerr);
}

} // namespace cbx::headless
