// The headless `debug-score N` hook, through the built colorbox binary: points go through the
// game's own score update, so the win, its analytics and the level-won window follow.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"

namespace {

using Result = testsupport::RunResult;
using testsupport::jsonLines;
using testsupport::TempDir;

// Runs the binary headless on its own data folder inside `work`, `script` on standard input.
Result runScript(const TempDir& work, const std::string& script) {
    return testsupport::runColorbox(work, testsupport::headlessArgs(work), script);
}

// Returns the matching events in the order the state lists them, or an empty vector. An entry
// without an `event` field counts as an empty name and is passed over. The state must have an
// `analytics` member, because indexing a const value does not create a missing one.
std::vector<nlohmann::json> eventsNamed(const nlohmann::json& state, const std::string& name) {
    std::vector<nlohmann::json> found;
    for (const auto& e : state["analytics"])
        if (e.value("event", "") == name)
            found.push_back(e);
    return found;
}

TEST(DebugScore, EightyPointsWinLevelOne) {
    TempDir work;
    // No `start`: the command loads the level scene itself.
    Result run = runScript(work, "debug-score 30\ndump\ndebug-score 50\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto states = jsonLines(run.out);
    // One line per `dump`; asserted because the checks below index into the vector.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["score"], 30);
    EXPECT_EQ(states[0]["target"], 80);
    EXPECT_FALSE(states[0]["won"]);
    EXPECT_TRUE(eventsNamed(states[0], "level_complete").empty());

    // 30 + 50 lands exactly on the target of 80, so reaching it is enough to win.
    EXPECT_EQ(states[1]["score"], 80);
    EXPECT_TRUE(states[1]["won"]);
    const auto complete = eventsNamed(states[1], "level_complete");
    ASSERT_EQ(complete.size(), 1u) << states[1]["analytics"];
    // The event names the level that was won, while the state has already moved on to level 2.
    EXPECT_EQ(complete[0]["level"], 1);
    EXPECT_EQ(states[1]["level"], 2);
    EXPECT_EQ(states[1]["coin"], 225);
}

TEST(DebugScore, TheWinReachesTheMultiplierAndTheNextLevel) {
    TempDir work;
    // The four dumps show the won window, the advertisement card over it, the coins after the
    // advertisement, and the next level under way. The waits let each window settle before the
    // next press.
    Result run = runScript(work, "start\ndebug-score 80\nwait 2\ndump\n"
                                 "press multiplier\nwait 0.1\ndump\n"
                                 "ads finish\nwait 1.5\ndump\n"
                                 "press next\npress road-play\nwait 0.5\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto states = jsonLines(run.out);
    ASSERT_EQ(states.size(), 4u);
    EXPECT_TRUE(states[0]["windows"]["levelWon"]);
    EXPECT_EQ(states[0]["coin"], 225);
    EXPECT_TRUE(states[1]["windows"]["adCard"]);
    // Only a gain over the 225 coins of the win is required, so the multiplier's exact factor is
    // not pinned here.
    EXPECT_GT(states[2]["coin"].get<double>(), 225.0) << "the multiplier paid nothing";
    EXPECT_FALSE(states[2]["windows"]["adCard"]);
    // The next level starts from nothing.
    EXPECT_EQ(states[3]["level"], 2);
    EXPECT_EQ(states[3]["score"], 0);
    EXPECT_EQ(states[3]["target"], 100);
    EXPECT_FALSE(states[3]["won"]);
    EXPECT_FALSE(states[3]["windows"]["levelWon"]);
    const auto started = eventsNamed(states[3], "level_start");
    // Just one start may be listed, for level 2, so the state must no longer show one for level 1.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["level"], 2);
}

TEST(DebugScore, BadPointsNameTheLineAndExitOne) {
    struct Case {
        std::string script;
        std::string words;
    };
    // The first two cases fail on the number of arguments, the rest on the value. 2147483647 is
    // the largest signed 32-bit integer, and the last case is one above it.
    const std::vector<Case> cases = {
        {"debug-score\n", "debug-score needs one number"},
        {"debug-score 1 2\n", "debug-score needs one number"},
        {"debug-score -1\n", "from 0 to 2147483647, got '-1'"},
        {"debug-score 2.5\n", "got '2.5'"},
        {"debug-score lots\n", "got 'lots'"},
        {"debug-score 2147483648\n", "got '2147483648'"},
    };
    TempDir work;
    for (const Case& c : cases) {
        Result run = runScript(work, c.script);
        EXPECT_EQ(run.exitCode, 1) << c.script;
        // Finding the prefix at position 0 means that the message begins with it. Every script
        // here has a single line, so the line named is 1.
        EXPECT_EQ(run.err.rfind("script:1: ", 0), 0u) << c.script << "stderr: " << run.err;
        EXPECT_NE(run.err.find(c.words), std::string::npos) << c.script << "stderr: " << run.err;
    }
}

} // namespace
