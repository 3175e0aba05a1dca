#pragma once
// The script commands that drive the game itself (drag, press, debug-put, ads, store, ...).
// Each part of the game adds its commands in its own file here and registers them from
// registerGameCommands.
namespace cbx::headless {

class ScriptRunner;

void registerGameCommands(ScriptRunner& runner);

} // namespace cbx::headless
