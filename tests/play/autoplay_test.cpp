// The bot plays level 1 to its win through the pointer path, the same way for the same seed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "scene/Scenes.h"
#include "tools/bot/Autoplay.h"

namespace {

// Each call builds its own engine from the seed, so two runs share no engine state. runAutoplay
// reports on stdout, which is captured and parsed, while its exit code comes back through the
// reference.
nlohmann::json play(std::uint64_t seed, int& exitCode) {
    cbx::EngineConfig config;
    config.seed = seed;
    cbx::Engine engine(config);
    cbx::scene::registerScenes(engine);
    cbx::host::HostOptions options;
    options.autoplay = true;
    options.seed = seed;
    options.seedGiven = true;
    testing::internal::CaptureStdout();
    exitCode = cbx::tools::runAutoplay(options, engine);
    std::string out = testing::internal::GetCapturedStdout();
    // parse throws on text that is not one JSON document, so a stray line printed during the run
    // fails the test as well.
    return nlohmann::json::parse(out);
}

TEST(Autoplay, SeededLevelOneIsWonAndReplaysExactly) {
    int code = -1;
    nlohmann::json first = play(11, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(first["level"], 1);
    EXPECT_TRUE(first["won"].get<bool>()) << first.dump();
    EXPECT_FALSE(first["failed"].get<bool>());
    EXPECT_EQ(first["score"], first["target"]);
    EXPECT_GT(first["moves"].get<int>(), 0);

    nlohmann::json again = play(11, code);
    EXPECT_EQ(again["moves"], first["moves"]);
    // The time is compared exactly, with no tolerance: a replay must match to the last digit.
    EXPECT_EQ(again["game_seconds"], first["game_seconds"]);
    EXPECT_EQ(again["score"], first["score"]);
}

} // namespace
