// Floors for the headless bot: the least work that the same frames need without the bot.
//
//   bench_idle_level LEVEL FRAMES [LEVEL FRAMES ...]
//       loads the level scene at each LEVEL in turn, in one engine, and steps it FRAMES frames
//       of 1/60 s with nobody playing: the idle-level floor of an autoplay run that spent
//       those frames on those levels.
//   bench_idle_level --empty FRAMES
//       steps an engine with no scene at all FRAMES frames.
//
// scripts/bench-headless runs both under callgrind next to `--autoplay` and prints the ratios;
// the instructions are counted only inside idleLevels() and emptyFrames().
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/analytics/Analytics.h"
#include "platform/services/haptics/Haptics.h"
#include "scene/Scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Kept out of line so that callgrind's --toggle-collect finds them by name.
[[gnu::noinline]] void idleLevels(cbx::Engine& engine, cbx::PrefStore& prefs,
                                  const std::vector<std::pair<int, long>>& plan) {
    for (const auto& [level, frames] : plan) {
        prefs.setInt("level", level);
        engine.loadSceneNow("levelScene");
        for (long f = 0; f < frames; ++f)
            engine.frame(kFrame);
    }
}

[[gnu::noinline]] void emptyFrames(cbx::Engine& engine, long frames) {
    for (long f = 0; f < frames; ++f)
        engine.frame(kFrame);
}

bool parseCount(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= 0;
}

int usage() {
    std::fprintf(stderr, "usage: bench_idle_level LEVEL FRAMES [LEVEL FRAMES ...]\n"
                         "       bench_idle_level --empty FRAMES\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    auto prefs = std::make_shared<cbx::MemoryPrefStore>();
    prefs->setFloat("coin", 200.0f);
    prefs->setInt("propeller", 2);
    cbx::EngineConfig config;
    config.prefs = prefs;
    config.seed = 1;
    cbx::Engine engine(config);
    // The same services as a headless game, writing nothing (no data folder).
    engine.services().analytics = std::make_shared<cbx::services::LocalAnalytics>("");
    engine.services().haptics = std::make_shared<cbx::services::LocalHaptics>();

    if (argc == 3 && std::string(argv[1]) == "--empty") {
        long frames = 0;
        if (!parseCount(argv[2], frames))
            return usage();
        emptyFrames(engine, frames);
        std::printf("empty engine: %ld frames\n", frames);
        return 0;
    }
    if (argc < 3 || argc % 2 == 0)
        return usage();
    std::vector<std::pair<int, long>> plan;
    long total = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        long level = 0;
        long frames = 0;
        if (!parseCount(argv[i], level) || level < 1 || !parseCount(argv[i + 1], frames))
            return usage();
        plan.emplace_back(static_cast<int>(level), frames);
        total += frames;
    }
    cbx::scene::registerScenes(engine);
    idleLevels(engine, *prefs, plan);
    std::printf("idle level scene: %zu levels, %ld frames\n", plan.size(), total);
    return 0;
}
