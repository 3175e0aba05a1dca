/*
 * Checks the local analytics sink, first by itself and then wired into a running level. Events
 * sent to a sink go two ways: as JSON lines into analytics.jsonl in its folder, and into a bounded
 * list that takeNew hands out. The tests show that either way works without the other: the file
 * grows across sinks, and the list still fills when no file can be written. The last test replaces
 * the engine's analytics service before loading the scene and reads the events back from the file.
 */
#include <filesystem>

#include "platform/services/analytics/Analytics.h"
#include "tests/level/LevelFixture.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using cbx::services::LocalAnalytics;

using testsupport::TempDir;

std::vector<nlohmann::json> readLines(const fs::path& file) {
    return testsupport::jsonLines(testsupport::readFile(file));
}

TEST(Analytics, LocalSinkAppendsOneJsonObjectALine) {
    TempDir dir;
    {
        // The inner scope ends this sink before another one opens the same folder, as two runs of
        // the game would.
        LocalAnalytics first(dir.path());
        first.gameStart();
        cbx::services::LevelEvent e;
        e.level = 3;
        first.levelStart(e);
    }
    LocalAnalytics again(dir.path()); // a later run appends
    cbx::services::PowerupEvent p{"3", "3", 0, "propeller", std::nullopt};
    again.powerupUsed(p);
    again.rewardedVideoShow({"revive", "unknown", std::nullopt, std::nullopt});
    again.storagePersist(false);
    const auto lines = readLines(dir.path() / "analytics.jsonl");
    // Two lines from the first sink and three from the second; fewer would mean that the second
    // one overwrote the file.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "game_start"}}));
    EXPECT_EQ(lines[1]["event"], "level_start");
    EXPECT_EQ(lines[1]["level"], 3);
    // An attempt that was not set is still written, as null, so the key is there in the line.
    EXPECT_TRUE(lines[1]["attempt"].is_null());
    EXPECT_EQ(lines[2]["powerupName"], "propeller");
    EXPECT_EQ(lines[2]["missionAttempt"], 0);
    EXPECT_EQ(lines[3]["event"], "rewarded_show");
    EXPECT_EQ(lines[3]["placement"], "revive");
    EXPECT_EQ(lines[3]["network"], "unknown");
    EXPECT_EQ(lines[4], (nlohmann::json{{"event", "storage_persist"}, {"granted", false}}));
}

TEST(Analytics, WithoutADataFolderNothingIsWrittenButEventsAreKept) {
    LocalAnalytics sink{fs::path()};
    EXPECT_TRUE(sink.path().empty());
    sink.gameStart();
    cbx::services::LevelEvent e;
    e.level = 2;
    e.attempt = 0;
    sink.levelFail(e);
    const auto recent = sink.takeNew();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[1]["event"], "level_fail");
    EXPECT_EQ(recent[1]["attempt"], 0);
    EXPECT_FALSE(recent[1].contains("tutorial"));
    // Taking the events empties the list, so a second call gets nothing until something new is
    // sent.
    EXPECT_TRUE(sink.takeNew().empty());
}

TEST(Analytics, EventsNobodyTakesAreKeptOnlyToABound) {
    LocalAnalytics sink{fs::path()};
    // 40 more than the list holds, so levels 0 to 39 drop out and the first one left is level 40.
    const std::size_t sent = LocalAnalytics::kKeptEvents + 40;
    for (std::size_t i = 0; i < sent; ++i) {
        cbx::services::LevelEvent e;
        e.level = static_cast<std::int32_t>(i);
        sink.levelStart(e);
    }
    const auto recent = sink.takeNew();
    ASSERT_EQ(recent.size(), LocalAnalytics::kKeptEvents);
    EXPECT_EQ(recent.front()["level"], 40); // the oldest dropped, the rest in order
    EXPECT_EQ(recent.back()["level"], static_cast<int>(sent - 1));
    // The sink goes on collecting after an overflow and a take.
    sink.gameStart();
    EXPECT_EQ(sink.takeNew().size(), 1u);
}

TEST(Analytics, AnUnwritableFolderCostsTheEventNotTheGame) {
    LocalAnalytics sink{fs::path("/nonexistent-folder/for/analytics")};
    EXPECT_NO_THROW(sink.gameStart());
    EXPECT_EQ(sink.takeNew().size(), 1u);
}

TEST_F(LevelTest, LevelEventsReachTheDataFolderFile) {
    TempDir dir;
    cbx::EngineConfig config;
    config.prefs = prefs;
    config.dataDir = dir.path();
    engine = std::make_unique<cbx::Engine>(config);
    // Must come before the scene loads, because game_start and level_start are sent while it
    // starts.
    engine->services().analytics = std::make_shared<LocalAnalytics>(dir.path());
    cbx::scene::registerScenes(*engine);
    engine->loadSceneNow("levelScene");
    // 80 points complete level 1, the level an empty preference store starts with.
    game().barNtextSet(80);
    const auto lines = readLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "game_start");
    EXPECT_EQ(lines[1]["event"], "level_start");
    EXPECT_EQ(lines[2]["event"], "level_complete");
    EXPECT_EQ(lines[2]["level"], 1);
}

} // namespace
