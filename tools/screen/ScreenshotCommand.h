#pragma once
// `screenshot FILE`: the script command of screen builds that draws the game as it stands into
// a window and saves it as a PNG, so any state a script reaches can be looked at.
namespace cbx::tools {

class ScriptRunner;

void registerScreenCommands(ScriptRunner& runner);

} // namespace cbx::tools
