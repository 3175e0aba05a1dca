#pragma once
// The desktop host: the game in a window, played with the mouse, at the target frame rate.
#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}
namespace cbx::host {
struct HostOptions;
}

namespace cbx::desktop {

// The window is for a person at a display: no --headless, no script, no bot, no replay to play,
// and a display to open it on. How the game was started (a terminal, an icon, a script) does
// not matter.
bool wantsWindow(const host::HostOptions& options);

// Runs the game in a window until it is closed, Esc is pressed or the process is asked to stop
// (SIGINT, SIGTERM, SIGHUP), then writes the replay; returns the exit code (2 when no window can
// be opened or the data folder cannot be made).
int runDesktop(const host::HostOptions& options, const Callback<void(Engine&)>& registerGame);

} // namespace cbx::desktop
