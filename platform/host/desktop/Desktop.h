#pragma once
// The desktop host: the game in a window, played with the mouse, at the target frame rate.
namespace cbx::headless {
struct HeadlessOptions;
}

namespace cbx::desktop {

// A person at a display gets the window: no script, no bot, a display, and standard input a
// terminal (a script piped in stays headless).
bool wantsWindow(const headless::HeadlessOptions& options);

// Runs the game in a window until it is closed or Esc is pressed; returns the exit code
// (2 when no window can be opened or the data folder cannot be made).
int runDesktop(const headless::HeadlessOptions& options);

} // namespace cbx::desktop
