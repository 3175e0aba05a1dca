// A run's replay on the disk as the run goes, and the inputs the binary refuses or takes: a
// line that never ends, a NUL in a script, every seed it prints; playing back writes no
// analytics.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::RunResult;
using testsupport::TempDir;

fs::path replays(const TempDir& work) { return work.path() / "data" / "replays"; }

// Leaves out the seed and the script source, so that each test can add the ones it is about.
std::string dataArgs(const TempDir& work) {
    return "--headless --data-dir " + quote((work.path() / "data").string());
}

// The replay being written: the one temporary file in replays/.
fs::path temporaryReplay(const TempDir& work) {
    // Stays empty when no such file exists, which the caller checks. Only the start of the name is
    // compared, so anything may follow it.
    fs::path found;
    for (const auto& entry : fs::directory_iterator(replays(work)))
        if (entry.path().filename().string().rfind("latest.replay.tmp", 0) == 0)
            found = entry.path();
    return found;
}

TEST(ReplayOnDisk, AKillLeavesThePreviousReplayWholeAndThisOneUpToItsLastLevelsEnd) {
    TempDir work;
    ASSERT_EQ(
        testsupport::runColorbox(work, testsupport::headlessArgs(work), "start\nwait 1\n").exitCode,
        0);
    // These bytes are the reference: the killed run must not touch them, and the run after it must
    // keep them.
    const std::string previous = testsupport::readFile(replays(work) / "latest.replay");

    // A run that wins its level and goes on to the next, then waits on its script for ever.
    int input[2], output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    // Built before the fork, so the child only has to make system calls before it becomes the
    // game.
    const std::string data = (work.path() / "data").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        // The child's standard error is dropped to keep it out of the test's own output.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(input[1]);
        ::close(output[0]);
        ::execl(COLORBOX_BINARY, COLORBOX_BINARY, "--headless", "--data-dir", data.c_str(),
                "--seed", "7", "--script", "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    // Level 2 won and left, level 3 won: the win screen is up when the run is killed.
    const std::string script = "prefs level=2\nstart\nwait 0.5\ndebug-score 1000\nwait 2\n"
                               "press next\nwait 1\ndrag 0 5\nwait 1\ndebug-score 2000\n"
                               "wait 2\ndump\n";
    // The write end stays open afterwards. Closing it would end the script, and the game would
    // finish normally instead of waiting to be killed.
    ASSERT_EQ(::write(input[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    std::string printed;
    char c = 0;
    // Blocks until the line printed by `dump` is complete. As that is the last command, everything
    // before it has run by then. If the child dies early, read returns 0 and the text stays empty
    // or cut short.
    while (::read(output[0], &c, 1) == 1 && c != '\n')
        printed += c;
    ASSERT_FALSE(printed.empty()) << "the run printed no state";
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it is gone before its files are read and before the next
    // run uses the same folder.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(input[1]);
    ::close(output[0]);

    // A run's replay takes this name only when the run ends, so the kill leaves the earlier one in
    // place.
    EXPECT_EQ(testsupport::readFile(replays(work) / "latest.replay"), previous);
    const fs::path partial = temporaryReplay(work);
    ASSERT_FALSE(partial.empty()) << "no replay was being written";
    const std::string text = testsupport::readFile(partial);
    // Written up to the level won last: its head and every input to the win, whole lines.
    EXPECT_EQ(text.rfind("colorbox-replay 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("\npref level i 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" press next\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" command debug-score 2000\n"), std::string::npos) << text;
    // A final newline shows that no input line was cut in the middle.
    EXPECT_EQ(text.back(), '\n');
    // The end line belongs to a run that finished, and this one did not.
    EXPECT_EQ(text.find(" end\n"), std::string::npos) << text;

    // The next run that ends puts its own in place and keeps the one before.
    ASSERT_EQ(
        testsupport::runColorbox(work, testsupport::headlessArgs(work), "wait 0.1\n").exitCode, 0);
    // The killed run never became latest.replay, so the one moved to previous.replay is still that
    // of the first run.
    EXPECT_EQ(testsupport::readFile(replays(work) / "previous.replay"), previous);
}

TEST(ReplayOnDisk, PlayingBackWritesNoAnalytics) {
    TempDir work;
    ASSERT_EQ(testsupport::runColorbox(work, testsupport::headlessArgs(work),
                                       "start\nwait 0.5\ndrag 0 5\nwait 2\n")
                  .exitCode,
              0);
    // Shows that an ordinary run does write the log, without which its absence after the playback
    // would prove nothing.
    ASSERT_TRUE(fs::exists(work.path() / "data" / "analytics.jsonl"));
    // A separate folder, since the first one already holds a log from the recorded run.
    const fs::path other = work.path() / "other";
    const RunResult played = testsupport::runColorbox(
        work,
        "--headless --replay " + quote((replays(work) / "latest.replay").string()) +
            " --data-dir " + quote(other.string()),
        "");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_FALSE(fs::exists(other / "analytics.jsonl"));
}

TEST(LineLimit, ALineThatNeverEndsIsRefusedAtTheLimitAndAPipeStaysAScript) {
    TempDir work;
    struct Case {
        std::string args;
        int exitCode;
        std::string says; // on standard error
    };
    // /dev/zero never yields a newline, so the reader has to stop by itself at the limit, for
    // scripts and replays alike.
    const Case cases[] = {
        {dataArgs(work) + " --script /dev/zero", 1,
         "script:1: the line is longer than 65536 bytes"},
        {dataArgs(work) + " --replay /dev/zero", 1, "line 1: the line is longer than"},
    };
    for (const Case& c : cases) {
        const RunResult run = testsupport::runColorbox(work, c.args, "");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
    }
    // A line just under the limit is read (and refused for what it says, not its length).
    std::string line(65000, 'x');
    RunResult run =
        testsupport::runColorbox(work, testsupport::headlessArgs(work), "wait 0.1\n" + line + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("script:2: unknown command"), std::string::npos) << run.err;

    // The <( ) form needs bash, while std::system runs sh, hence the explicit bash and the second
    // layer of quoting. It hands the game a pipe under a file name, so a script need not be a
    // regular file.
    const std::string command =
        "bash -c " + quote(quote(COLORBOX_BINARY) + " " + dataArgs(work) +
                           " --seed 3 --script <(printf 'start\\ndump\\n')");
    const std::string out = (work.path() / "piped").string();
    ASSERT_EQ(std::system((command + " > " + quote(out) + " 2>/dev/null").c_str()), 0);
    EXPECT_EQ(testsupport::jsonObjectLines(testsupport::readFile(out)).size(), 1u);
}

TEST(LineLimit, ANulInAScriptFileIsAMistakeOnItsLine) {
    TempDir work;
    const fs::path file = work.path() / "nul.txt";
    // The length is given because a plain C string would stop at the NUL. It counts 6 + 9 + 6 + 5
    // = 26 bytes, and must change with the text.
    std::ofstream(file, std::ios::binary) << std::string("start\nwait 0.1\ndu\0mp\ndump\n", 26);
    const RunResult run =
        testsupport::runColorbox(work, dataArgs(work) + " --script " + quote(file.string()), "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("script:3: the line holds a NUL byte"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(Seed, EverySeedTheGamePrintsIsTakenBack) {
    TempDir work;
    // No seed is given, so the game picks one and prints it on standard error.
    const RunResult fresh =
        testsupport::runColorbox(work, dataArgs(work) + " --script -", "start\nwait 0.5\ndump\n");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    std::smatch printed;
    ASSERT_TRUE(std::regex_search(fresh.err, printed, std::regex("colorbox: seed ([0-9]+)")))
        << fresh.err;
    struct Case {
        std::string seed;
        int exitCode;
    };
    // Seeds are unsigned 64-bit numbers: 2^63 and 2^64 - 1 are taken, 2^64 is one too many. A sign
    // is refused, even a plus.
    const Case cases[] = {
        {printed[1], 0},
        {"9223372036854775808", 0},
        {"18446744073709551615", 0},
        {"18446744073709551616", 2},
        {"-1", 2},
        {"+5", 2},
    };
    for (const Case& c : cases) {
        const RunResult run = testsupport::runColorbox(
            work, dataArgs(work) + " --seed " + c.seed + " --script -", "start\nwait 0.5\ndump\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.seed << ": " << run.err;
        // Only the printed seed has a run to compare with: given back, it must deal the same
        // cells.
        if (c.seed == printed[1]) {
            EXPECT_EQ(testsupport::jsonObjectLines(run.out).back()["cells"],
                      testsupport::jsonObjectLines(fresh.out).back()["cells"]);
        }
    }
}

} // namespace
