#pragma once
// The script commands of a player's move and the board test hooks: drag, tap-cell,
// debug-put and debug-dock.
namespace cbx::tools {

class ScriptRunner;

void registerPlayCommands(ScriptRunner& runner);

} // namespace cbx::tools
