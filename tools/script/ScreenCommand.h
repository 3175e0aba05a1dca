#pragma once
// The script command `screen WxH [ratio=R] [safe=T,R,B,L]`: the phone turns, zooms or shows a
// notch during the run. The engine notes each change for the replay.
namespace cbx::tools {

class ScriptRunner;

void registerScreenCommand(ScriptRunner& runner);

} // namespace cbx::tools
