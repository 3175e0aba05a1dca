#pragma once
// The real level scene for the suites that drive it (level, play, fail, services): the engine
// set-up and the run loop their fixtures share, so a change to how a test starts the game is
// made once. Header-only, so this folder is no suite.
#include <cstdint>
#include <memory>

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/services/analytics/Analytics.h"
#include "scene/Scenes.h"

namespace testsupport {

// Registers the game's scenes on `engine` and loads the level scene now, as a host does.
inline void loadLevelScene(cbx::Engine& engine) {
    cbx::scene::registerScenes(engine);
    engine.loadSceneNow("levelScene");
}

// An engine on `prefs` with `seed` and `analytics` as its analytics service; `install` sets any
// other service doubles before the level scene is loaded.
inline std::unique_ptr<cbx::Engine>
startLevelScene(std::shared_ptr<cbx::PrefStore> prefs, std::uint64_t seed,
                std::shared_ptr<cbx::services::Analytics> analytics,
                const cbx::Callback<void(cbx::Engine&)>& install = {}) {
    cbx::EngineConfig config;
    config.prefs = std::move(prefs);
    config.seed = seed;
    auto engine = std::make_unique<cbx::Engine>(config);
    engine->services().analytics = std::move(analytics);
    if (install)
        install(*engine);
    loadLevelScene(*engine);
    return engine;
}

// Frames of 1/60 s, as the headless host runs them.
inline void runFrames(cbx::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i)
        engine.frame(1.0 / 60.0);
}

// `seconds` of game time in whole frames (the nearest count).
inline void runSeconds(cbx::Engine& engine, double seconds) {
    runFrames(engine, static_cast<int>(seconds * 60.0 + 0.5));
}

} // namespace testsupport
