// `press NAME` reaches only what a finger reaches: a control covered by a card is a script error
// naming the control and what covers it, and a replay that holds such a press stops there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/ScriptRun.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Level 2 won, and the multiplier taken through a rewarded advertisement: its card covers the
// won window and its "No thanks".
const char* kUnderTheAdCard =
    "prefs level=2 coin=0\nstart\nwait 1\ndebug-score 100\nwait 2\npress multiplier\nwait 0.1\n";

TEST(PressReach, AControlUnderACardIsAScriptErrorNamingItAndTheCard) {
    struct Case {
        const char* then;
        int exitCode;
        const char* says; // in the error text; nullptr: no error
    };
    for (const Case c :
         {Case{"press no-thanks\n", 1,
               "press no-thanks: the control is covered by "
               "adCard"},
          Case{"press next\n", 1,
               "press next: the control is covered by the control ad-close of adCard"},
          Case{"wait 5\npress ad-close\nwait 0.5\npress next\n", 0, nullptr}}) {
        SCOPED_TRACE(c.then);
        const auto run =
            testsupport::runLocalScript(std::string(kUnderTheAdCard) + c.then + "dump\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.says) {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("controls a tap reaches now: ad-close"), std::string::npos)
                << run.err;
        }
    }
}

TEST(PressReach, AReplayWithAPressNoFingerCouldMakeStopsThere) {
    TempDir work;
    const auto run = testsupport::runColorbox(work, testsupport::headlessArgs(work),
                                              std::string(kUnderTheAdCard) + "wait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string text = testsupport::readFile(work.path() / "data" / "replays" / "latest.replay");
    // One press more, a few frames before the end, while the card is up.
    const std::size_t end = text.rfind(" end\n");
    ASSERT_NE(end, std::string::npos) << text;
    const std::size_t lineStart = text.rfind('\n', end) + 1;
    const long endFrame = std::stol(text.substr(lineStart, end - lineStart));
    text.insert(lineStart, std::to_string(endFrame - 5) + " press no-thanks\n");
    const fs::path file = work.path() / "forged.replay";
    std::ofstream(file, std::ios::binary) << text;
    const auto replay = testsupport::runColorbox(
        work, "--headless --replay " + testsupport::quote(file.string()), "");
    EXPECT_EQ(replay.exitCode, 1) << replay.err;
    EXPECT_NE(replay.err.find("press no-thanks: the control is covered by adCard"),
              std::string::npos)
        << replay.err;
}

} // namespace
