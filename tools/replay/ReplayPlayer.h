#pragma once
// --replay FILE: plays a recorded run back frame for frame on a fresh store and prints the
// final state line, as the script command `dump` does.
#include <iosfwd>
#include <istream>
#include <string>

#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}
namespace cbx::host {
struct HostOptions;
class ReplayReader;
} // namespace cbx::host

namespace cbx::tools {

// Returns the exit code: 0, 1 when the replay is damaged (the wrong line named on `err`),
// 2 when the file or the data folder cannot be used.
int playReplayFile(const host::HostOptions& options,
                   const cbx::Callback<void(Engine&)>& registerGame, std::ostream& out,
                   std::ostream& err);
// The same over a replay read from `in`, called `name` in messages.
int playReplayStream(std::istream& in, const std::string& name, const host::HostOptions& options,
                     const cbx::Callback<void(Engine&)>& registerGame, std::ostream& out,
                     std::ostream& err);

// Plays the inputs `reader` gives after the head, one at a time as they are read, on `engine`
// (made with the head's seed, screen and stored values, scenes registered, nothing recording)
// to the "end" line's frame. Returns an empty string, or what went wrong (a damaged line: the
// reader's "line N: ...").
std::string playReplay(host::ReplayReader& reader, Engine& engine);

} // namespace cbx::tools
