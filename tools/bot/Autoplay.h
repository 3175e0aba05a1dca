#pragma once
// --autoplay: a bot plays the level instead of a script and prints one JSON line at the end.
#include "platform/host/common/HostSetup.h"

namespace cbx {
class Engine;
}

namespace cbx::tools {

// Returns the process exit code. The engine has its scenes registered and nothing loaded.
int runAutoplay(const host::HostOptions& options, cbx::Engine& engine);

} // namespace cbx::tools
