#pragma once
// The script commands that drive the game itself (drag, press, debug-put, ads, store, ...).
// Each part of the game adds its commands in its own file here and registers them from
// registerGameCommands.
#include <string>

#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}

namespace cbx::tools {

class ScriptRunner;

void registerGameCommands(ScriptRunner& runner);

// Runs the script in the file `script` ("-": standard input) with the game's commands and
// `moreCommands` (the screen build's screenshots), printing to standard output
// (ScriptStream.cpp). Returns the
// exit code: 0, 1 on a script error, 2 when the file cannot be read.
int runScriptFile(const std::string& script, Engine& engine,
                  const cbx::Callback<void(ScriptRunner&)>& moreCommands = {});

} // namespace cbx::tools
