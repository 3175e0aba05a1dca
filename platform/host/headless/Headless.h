#pragma once
// The headless host: no window, a fixed frame of 1/60 s; a script, the bot or a replay plays.
#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}
namespace cbx::host {
struct HostOptions;
}

namespace cbx::headless {

// Plays one run with the engine the shared set-up made; returns the process exit code.
using Driver = Callback<int(Engine& engine, const host::HostOptions& resolved)>;

// Runs the game headless: the data folder and seed of the options (a fresh seed is reported on
// standard error), the shared set-up with `registerGame`, then `drive` with the options as
// resolved (data folder and seed filled in). Returns 2 when the data folder cannot be made.
int runHeadless(const host::HostOptions& options, const Callback<void(Engine&)>& registerGame,
                const Driver& drive);

} // namespace cbx::headless
