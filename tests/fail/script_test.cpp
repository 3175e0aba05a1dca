// The fail window, its continues and the claim window through script commands and the state
// line, as a headless run sees them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/analytics/Analytics.h"
#include "scene/Scenes.h"
#include "tests/support/Level6Board.h"
#include "tests/support/ScriptRun.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

using testsupport::ScriptRun;

// Each test writes a script as text, runs it on a new engine and checks the exit code, the error
// text and the JSON state that every dump command adds, in order. Nothing carries over between
// runs, since the engine and its recorded analytics are built here each time. The recorder is put
// in place before the scenes are registered and the script starts, so the events can be read back
// from a dump. Tests of a lost level begin with fullLevel6, whose own dump is always the first
// one.
ScriptRun runScript(const std::string& script) {
    cbx::Engine engine;
    engine.services().analytics = std::make_shared<cbx::services::RecordingAnalytics>();
    cbx::scene::registerScenes(engine);
    return testsupport::runScriptOn(engine, script);
}

// Level 6 with its sixteen usable cells filled by containers that leave each other alone.
std::string fullLevel6(const std::string& prefs) {
    // The caller's prefs join the same command line, so they must be key=value pairs separated by
    // spaces, with no line break. The wait of 3.5 seconds lets the full board's check run out, so
    // the dump already shows the failed level. The closing line break lets a caller append further
    // commands directly.
    return "prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 introRemovedCell=1 "
           "level=6 " +
           prefs + "\nstart\n" + testsupport::level6QuietPuts() + "wait 3.5\ndump\n";
}

TEST(FailScript, ContinueForCoinsClosesTheWindowAndRunsTheRescue) {
    // The three dumps show the open fail window, the state half a second after paying, and the
    // board once the rescue's flights are over. The continue takes all 100 coins.
    const ScriptRun run = runScript(fullLevel6("coin=100 propeller=2") +
                                    "press continue-coins\nwait 0.5\ndump\nwait 6\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["failed"], true);
    EXPECT_EQ(run.dumps[0]["windows"]["levelFailed"], true);
    EXPECT_EQ(run.dumps[1]["windows"]["levelFailed"], false);
    EXPECT_EQ(run.dumps[1]["coin"], 0.0);
    EXPECT_EQ(run.dumps[1]["failed"], true); // stays set after a continue
    int placed = 0;
    for (const auto& c : run.dumps[2]["containers"])
        placed += c["placed"] == true ? 1 : 0;
    // Sixteen containers less the two the propellers take. Counting only placed ones leaves out
    // the rescue containers waiting at the dock.
    EXPECT_EQ(placed, 14);
}

TEST(FailScript, DeclineTurnsToTheSecondPage) {
    // There is no wait between the press and the dump, so the page must turn at once.
    const ScriptRun run = runScript(fullLevel6("coin=0") + "press decline\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[1]["windows"]["levelFailed"], false);
    EXPECT_EQ(run.dumps[1]["windows"]["levelFailedSecond"], true);
    int fails = 0;
    for (const auto& e : run.dumps[1]["analytics"])
        fails += e["event"] == "level_fail" ? 1 : 0;
    // Turning the page must not report the loss a second time.
    EXPECT_EQ(fails, 1);
}

TEST(FailScript, AControlOutOfViewCannotBePressed) {
    // Two different refusals, each ending the run with exit code 1: the propeller button exists on
    // level 2 but is hidden, while continue-ad cannot be found at all when the fail window is not
    // open.
    const ScriptRun hidden =
        runScript("prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 "
                  "introRemovedCell=1 level=2\nstart\npress propeller\n");
    EXPECT_EQ(hidden.exitCode, 1);
    EXPECT_NE(hidden.err.find("hidden"), std::string::npos) << hidden.err;
    const ScriptRun closed =
        runScript("prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 "
                  "introRemovedCell=1 level=6\nstart\npress continue-ad\n");
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_NE(closed.err.find("no control"), std::string::npos) << closed.err;
}

TEST(FailScript, ACheckRunningWhenTheLevelIsWonEndsWithoutDeciding) {
    // At 100 points every locked cell is open; the board is filled, and its check is one
    // second in when the score reaches the target of 180.
    const ScriptRun run =
        runScript("prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 "
                  "introRemovedCell=1 level=6 coin=500\nstart\ndebug-score 100\n" +
                  testsupport::level6QuietPuts() + "debug-put 16 0:3\ndebug-put 19 1:3\n" +
                  "wait 1\ndebug-score 80\nwait 3\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["won"], true);
    EXPECT_EQ(run.dumps[0]["windows"]["levelWon"], true);
    EXPECT_EQ(run.dumps[0]["failed"], false);
    EXPECT_EQ(run.dumps[0]["windows"]["levelFailed"], false);
}

TEST(FailScript, TheClaimWindowShowsInTheStateLine) {
    // The claim window is up by 1.7 seconds, and 2 seconds after the press are enough for it to
    // close.
    const ScriptRun run =
        runScript("prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 "
                  "introRemovedCell=1 level=3\nstart\nwait 1.7\ndump\npress claim\nwait 2\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["windows"]["claim"], true);
    EXPECT_EQ(run.dumps[1]["windows"]["claim"], false);
}

} // namespace
