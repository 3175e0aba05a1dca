#pragma once
// --replay FILE: plays a recorded run back frame for frame on a fresh store and prints the
// final state line, as the script command `dump` does.
#include <iosfwd>
#include <string>

#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}
namespace cbx::host {
struct HostOptions;
struct Replay;
} // namespace cbx::host

namespace cbx::tools {

// Returns the exit code: 0, 1 when the replay is damaged (the wrong line named on `err`),
// 2 when the file or the data folder cannot be used.
int playReplayFile(const host::HostOptions& options,
                   const cbx::Callback<void(Engine&)>& registerGame, std::ostream& out,
                   std::ostream& err);

// Plays `replay` on `engine` (made with its seed, screen and stored values, scenes registered,
// nothing recording) to its last frame. Returns an empty string, or what went wrong.
std::string playReplay(const host::Replay& replay, Engine& engine);

} // namespace cbx::tools
