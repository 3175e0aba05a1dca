#pragma once
// The script command `debug-score N`: a test hook adding N points through the game's own score
// update, so the win and what follows it can be reached without playing the board.
namespace cbx::tools {

class ScriptRunner;

void registerDebugScoreCommand(ScriptRunner& runner);

} // namespace cbx::tools
