// The recorder in memory, as the page keeps it: moves with no button held are left out, and a
// visit cut to its latest levels still plays back to the state the visit was in.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/TestSupport.h"
#include "tools/bot/Autoplay.h"
#include "tools/replay/ReplayPlayer.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

// The state line without what it reports as news (log, analytics).
std::string settled(cbx::Json state) {
    return state["level"].dump() + state["coin"].dump() + state["windows"].dump() +
           state["cells"].dump() + state["containers"].dump() + state["frame"].dump() +
           state["score"].dump() + state["won"].dump();
}

cbx::host::Game startedGame(std::uint64_t seed, int level, double coin) {
    cbx::host::HostStart start;
    auto store = std::make_shared<cbx::MemoryPrefStore>();
    store->setInt("level", level);
    store->setDouble("coin", coin);
    start.prefs = store;
    start.seed = seed;
    start.screenSize = cbx::Vec2(390.0f, 844.0f);
    start.warn = [](const std::string&) {};
    return cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
}

// Plays `text` back as `colorbox --replay` does; the state line it prints.
std::string playedBack(const std::string& text) {
    testsupport::TempDir work;
    cbx::host::HostOptions options;
    options.replay = (work.path() / "run.replay").string();
    std::ofstream(options.replay, std::ios::binary) << text;
    std::ostringstream out, err;
    EXPECT_EQ(cbx::tools::playReplayFile(options, cbx::scene::registerScenes, out, err), 0)
        << err.str();
    bool ok = false;
    const cbx::Json played = cbx::Json::parse(out.str(), ok);
    EXPECT_TRUE(ok) << out.str() << err.str();
    return settled(played);
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ReplayRecorder, MovesWithNoButtonHeldAreLeftOutAndPlayBackTheSame) {
    cbx::host::Game game = startedGame(5, 2, 40.0);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    std::string error;
    runner.runText("start\nwait 1\n", *game.engine, error);
    ASSERT_EQ(error, "");
    // A mouse wandering over the board, a secondary click, then a drag of its own.
    cbx::Input& input = game.engine->input();
    for (float x = 10.0f; x < 300.0f; x += 7.0f) {
        input.pointerMove(cbx::Vec2(x, 400.0f + x));
        game.engine->frame(1.0 / 60.0);
    }
    input.pointerDown(cbx::Vec2(200.0f, 300.0f), 1);
    input.pointerMove(cbx::Vec2(201.0f, 300.0f));
    input.pointerUp(cbx::Vec2(201.0f, 300.0f), 1);
    runner.runText("drag 0 5\nwait 2\n", *game.engine, error);
    ASSERT_EQ(error, "");
    input.pointerMove(cbx::Vec2(50.0f, 60.0f));
    game.engine->frame(1.0 / 60.0);

    const std::string text = game.replay->text();
    EXPECT_EQ(count(text, " move 10 410\n"), 0u) << text;
    EXPECT_EQ(count(text, " move 201 300\n"), 0u) << text;
    EXPECT_EQ(count(text, " move 50 60\n"), 0u) << text;
    EXPECT_EQ(count(text, " down 200 300 1\n"), 1u) << text;
    EXPECT_GT(count(text, " move "), 0u) << "the drag's own moves are kept: " << text;
    EXPECT_EQ(playedBack(text), settled(cbx::scene::dumpState(*game.engine)));
}

TEST(ReplayRecorder, AVisitCutToItsLatestLevelsStillPlaysBack) {
    struct Case {
        const char* name;
        std::size_t keep; // bytes of input lines; 0: everything
        bool cut;
    };
    const Case cases[] = {{"whole", 0, false}, {"roomy", 1 << 20, false}, {"tight", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cbx::host::Game game = startedGame(3, 1, 100000.0);
        game.replay->keepAtMost(c.keep);
        cbx::host::HostOptions options;
        options.autoplay = true;
        options.levels = 3;
        options.seed = 3;
        options.seedGiven = true;
        testing::internal::CaptureStdout();
        cbx::tools::runAutoplay(options, *game.engine);
        testing::internal::GetCapturedStdout();
        const std::string text = game.replay->text();
        ASSERT_EQ(text.find("\nresume ") != std::string::npos, c.cut) << text.substr(0, 400);
        if (c.cut) {
            // It starts at the last level's start, with the values stored as it began.
            EXPECT_EQ(count(text, " start\n"), 1u);
            EXPECT_EQ(text.find("\n0 start\n"), std::string::npos);
            EXPECT_NE(text.find("\npref level i 3\n"), std::string::npos) << text.substr(0, 400);
        }
        EXPECT_EQ(playedBack(text), settled(cbx::scene::dumpState(*game.engine)));
    }
}

} // namespace
