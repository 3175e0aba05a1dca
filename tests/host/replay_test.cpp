// Replays through the built colorbox binary: every run records one, --replay plays it back to
// the same state, a damaged one is refused naming its wrong line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using testsupport::TempDir;

// Both replays are looked for under the run's own data folder, so tests with separate TempDirs
// never read each other's recordings.
fs::path replays(const TempDir& work) { return work.path() / "data" / "replays"; }

// No option asks for a recording: an ordinary scripted run leaves latest.replay behind. A second
// run in the same TempDir moves that file to previous.replay, so read it before running again.
RunResult record(const TempDir& work, const std::string& script, int seed = 7) {
    return testsupport::runColorbox(work, testsupport::headlessArgs(work, seed), script);
}

// The command line gives no seed and no data folder, and the script is empty, so the inputs and
// the starting state have to come out of the replay file.
RunResult play(const TempDir& work, const fs::path& file) {
    return testsupport::runColorbox(work,
                                    "--headless --replay " + testsupport::quote(file.string()), "");
}

// The state without what it reports as news since the previous dump (a replay prints one dump).
nlohmann::json settled(nlohmann::json state) {
    // The state is taken by value, so the caller's parsed dump stays whole. Erasing a key that is
    // absent does nothing.
    state.erase("log");
    state.erase("analytics");
    return state;
}

struct Played {
    // Becomes the end of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    // Has to end with a dump: the replay prints the state after its last input, and that is
    // compared with the last dump recorded here.
    const char* script;
    const char* ledger = nullptr; // purchases.json in the data folder at the start
};

class ReplayPlays : public ::testing::TestWithParam<Played> {};

TEST_P(ReplayPlays, BackToTheStateTheRunEndedIn) {
    TempDir work;
    if (GetParam().ledger) {
        // An output stream does not create folders, and in a fresh TempDir the program has not yet
        // made its data folder.
        fs::create_directories(work.path() / "data");
        // The temporary stream closes at the end of the statement, so the ledger is fully on disk
        // before the program starts.
        std::ofstream(work.path() / "data" / "purchases.json") << GetParam().ledger;
    }
    const RunResult run = record(work, GetParam().script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto recorded = testsupport::jsonObjectLines(run.out);
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(recorded.empty());
    const RunResult replay = play(work, replays(work) / "latest.replay");
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // A replay from the same build must stay silent. The notice about another build also goes to
    // stderr with exit code 0, so the exit code alone would not show it.
    EXPECT_EQ(replay.err, "");
    const auto played = testsupport::jsonObjectLines(replay.out);
    ASSERT_EQ(played.size(), 1u) << replay.out;
    EXPECT_EQ(settled(played[0]), settled(recorded.back()));
}

// The coin amounts are chosen to expose a trip through float. Between 2^26 and 2^27 floats lie 8
// apart, so 67108865 would come back as 67108864 and 123456789 as 123456792, and the states would
// differ.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayPlays,
    ::testing::Values(
        Played{"drags", "prefs level=2 coin=40\nstart\nwait 1\ndrag 0 5\nwait 2\ndrag 1 6\nwait "
                        "2\ndrag 2 none\nwait 2\ndrag 2 10\nwait 3\ndump\n"},
        Played{"shop", "prefs level=2 coin=35\nstart\nwait 0.5\npress shop-open\nwait 0.5\n"
                       "press buy-1k\nwait 0.2\nstore approve\nwait 0.5\npress bought-close\n"
                       "wait 0.5\ndump\n"},
        Played{"hooks", "debug-dock 0:5 0:4,1:2 1:3\nprefs level=4\nstart\ndebug-put 4 2:4\n"
                        "wait 0.5\ndrag 0 7\nwait 2\ndebug-score 30\nads fill=off\nwait 1\n"
                        "dump\n"},
        // The phone turns and shows its notch mid-run: a drag after it lands where it did.
        Played{"screenChanges", "prefs level=2\nstart\nwait 0.5\nscreen 390x844 ratio=3 "
                                "safe=47,0,34,0\nwait 0.5\ndrag 0 5\nwait 1\nscreen 768x1024 "
                                "ratio=2\nwait 0.5\ndrag 1 6\nwait 2\ndump\n"},
        // Coins a float cannot hold, and a pack paid before a kill, credited at this start.
        Played{"exactCoins", "prefs coin=67108865 level=2\nstart\nwait 1\ndump\n"},
        Played{"pendingPurchase", "prefs coin=123456789 level=2\nstart\nwait 1\ndump\n",
               R"({"next": 2, "transactions": [{"product": "coins_500", "state": "paid",
                   "transaction": "local-1"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, EachRunKeepsThePreviousReplayAndALevelStaysSmall) {
    TempDir work;
    ASSERT_EQ(record(work, "start\nwait 1\ndump\n").exitCode, 0);
    // Kept in memory now, because the bot's run in the same data folder replaces latest.replay.
    const std::string first = testsupport::readFile(replays(work) / "latest.replay");
    // The bot plays level 1 to its end: a whole level of play.
    const RunResult bot =
        testsupport::runColorbox(work,
                                 "--headless --autoplay --seed 3 --data-dir " +
                                     testsupport::quote((work.path() / "data").string()),
                                 "");
    ASSERT_EQ(bot.exitCode, 0) << bot.err;
    EXPECT_EQ(testsupport::readFile(replays(work) / "previous.replay"), first);
    const fs::path latest = replays(work) / "latest.replay";
    // The limit is 20480 bytes for a whole level.
    EXPECT_LT(fs::file_size(latest), 20u * 1024u);
    // Played back, the bot's level ends won as it did.
    const RunResult replay = play(work, latest);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // at(0) throws when the replay printed no state, which fails the test instead of reading past
    // the end.
    const auto state = testsupport::jsonObjectLines(replay.out).at(0);
    EXPECT_EQ(state["won"], true);
    // The level number has already moved on when the level is won, so a won level 1 is dumped as
    // level 2.
    EXPECT_EQ(state["level"], 2);
}

TEST(Replay, ADamagedReplayIsRefusedWithItsWrongLine) {
    TempDir work;
    ASSERT_EQ(record(work, "start\nwait 0.5\ndrag 0 5\nwait 1\n").exitCode, 0);
    const std::string good = testsupport::readFile(replays(work) / "latest.replay");
    std::vector<std::string> lines;
    // Splits the text into lines without their newlines: "a\nb\n" gives "a" and "b". The text must
    // end with a newline, so that the last find succeeds and the next start equals good.size(),
    // which ends the loop.
    for (std::size_t at = 0, next; at < good.size(); at = next + 1) {
        next = good.find('\n', at);
        lines.push_back(good.substr(at, next - at));
    }
    // Rebuilds the file with one line swapped and the number of lines unchanged. An empty
    // replacement leaves an empty line in that place instead of removing it, so the lines after it
    // keep their numbers.
    auto joined = [&](std::size_t replaced, const std::string& with) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i == replaced ? with : lines[i]) + '\n';
        return text;
    };
    struct Damage {
        std::size_t line; // 0-based
        std::string text;
        // A part of the expected stderr text, not the whole message.
        std::string says;
    };
    std::size_t down = 0; // the first pointer line, after the header and "0 start"
    while (down < lines.size() && lines[down].find(" down ") == std::string::npos)
        ++down;
    // The damages below index from this line, so without a pointer line there would be nothing to
    // replace.
    ASSERT_LT(down, lines.size()) << good;
    const std::string at = "line " + std::to_string(down + 1) + ": ";
    // Indices 0, 2 and 3 fall in the head, while the others are found from the pointer line or the
    // end. "1 start" fails because the drag comes after a half-second wait, about frame 30, and
    // frame numbers may not go back.
    const std::vector<Damage> damages = {
        {0, "colorbox-replay 9", "line 1: replay format 9"},
        {2, "seed -4", "line 3: \"seed\""},
        {down, "30 down 12 x", at + "'down 12 x' is not an input"},
        {down, "zz down 1 2", at + "an input line starts with its frame number"},
        {down + 1, "1 start", "line " + std::to_string(down + 2) + ": frame 1 comes after frame"},
        {lines.size() - 1, "", "stops before its \"end\" line"},
        {3, "safe 1 2 3", "line 4: \"safe\" needs four insets"},
        {2, "ledger {\"next\": 1}", "line 3: the purchase ledger does not read"},
        {down, "30 ratio 0", at + "'ratio 0' is not an input"},
        {3, "resume 5 -1 0 7 9", "line 4: \"resume\" needs"},
        // Playback reads the head before it plays: a stored value after the inputs is too late.
        {down + 1, "pref coin f 5",
         "line " + std::to_string(down + 2) + ": an input line starts with its frame number"},
    };
    for (const auto& damage : damages) {
        const fs::path file = work.path() / "damaged.replay";
        // Binary mode keeps each newline a single byte on every platform. The file is overwritten
        // for each damage, always from the undamaged lines, so only one fault is present at a
        // time.
        std::ofstream(file, std::ios::binary) << joined(damage.line, damage.text);
        const RunResult replay = play(work, file);
        EXPECT_EQ(replay.exitCode, 1) << damage.text;
        EXPECT_NE(replay.err.find(damage.says), std::string::npos)
            << damage.text << " -> " << replay.err;
        // Even when the wrong line stands late in the file, no state is printed: a refused replay
        // gives no partial result.
        EXPECT_EQ(replay.out, "");
    }
}

TEST(Replay, OneFromAnotherBuildPlaysAndSaysSo) {
    TempDir work;
    ASSERT_EQ(record(work, "start\nwait 0.5\n").exitCode, 0);
    std::string text = testsupport::readFile(replays(work) / "latest.replay");
    const std::size_t build = text.find("build ");
    // Replaces from "build " up to but not including the newline, so the new text may be longer or
    // shorter without joining the next line to it.
    text.replace(build, text.find('\n', build) - build, "build 0000000-other");
    const fs::path file = work.path() / "other.replay";
    std::ofstream(file, std::ios::binary) << text;
    const RunResult replay = play(work, file);
    // A different build is only a notice on stderr: the replay still succeeds and prints its one
    // state.
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_NE(replay.err.find("recorded by build 0000000-other"), std::string::npos) << replay.err;
    EXPECT_EQ(testsupport::jsonObjectLines(replay.out).size(), 1u);
}

} // namespace
