#include "platform/host/headless/Headless.h"

#include <iostream>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/host/common/HostSetup.h"

namespace cbx::headless {

int runHeadless(const host::HostOptions& options, const Callback<void(Engine&)>& registerGame,
                const Driver& drive) {
    const std::optional<std::filesystem::path> prepared = host::prepareDataDir(options);
    if (!prepared)
        return 2;
    const std::uint64_t seed = host::resolveSeed(options);
    if (!options.seedGiven)
        std::cerr << "colorbox: seed " << seed << '\n';
    host::HostOptions resolved = options;
    resolved.dataDir = *prepared;
    resolved.seed = seed;
    resolved.seedGiven = true;

    host::HostStart start;
    start.dataDir = resolved.dataDir;
    start.seed = seed;
    start.screenSize = Vec2(options.screenWidth, options.screenHeight);
    host::Game game = host::startGame(std::move(start), registerGame);
    std::string error = game.replay->saveTo(resolved.dataDir);
    if (!error.empty())
        std::cerr << "colorbox: warning: this run's replay is not saved: " << error << '\n';
    const int code = drive(*game.engine, resolved);
    game.engine->prefs().flush(); // a save that failed during the run has one more try
    // The run as a replay, whatever its end: a failed script is the one worth playing again.
    error = game.replay->end();
    if (!error.empty())
        std::cerr << "colorbox: warning: the replay was not saved: " << error << '\n';
    return code;
}

} // namespace cbx::headless
