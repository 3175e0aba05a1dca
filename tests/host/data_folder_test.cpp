// The built game on a data folder someone has tampered with, or that another game holds.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/SafeFile.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using testsupport::headlessArgs;
using testsupport::readFile;
using testsupport::runColorbox;
using testsupport::TempDir;

// A start, a win and a bought pack: every file the game writes is written.
// (A purchase first: once the level is won its window covers the shop's button.)
const char* kEveryWrite = "prefs level=3 coin=100\nstart\nwait 0.5\npress shop-open\nwait 1\n"
                          "press buy-500\nwait 0.5\nstore approve\nwait 1\ndebug-score 200\n"
                          "wait 2\ndump\n";

TEST(DataFolder, ASecondGameRefusesAtOnceNamingTheFolder) {
    TempDir work;
    const fs::path data = work.path() / "data";
    fs::create_directory(data);
    std::string why;
    // The lock is held by the test process itself, so the child started below is the second game
    // on this folder.
    auto held = cbx::DataFolderLock::acquire(data, why); // the first game
    ASSERT_TRUE(held) << why;
    // The time limit keeps "at once" honest: a game that waited for the lock would be stopped and
    // miss the expected exit code, not hang the test.
    auto run = runColorbox(work, headlessArgs(work), "start\ndump\n", "timeout 20");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("the data folder " + data.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in use by another game"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "nothing was played";
    EXPECT_FALSE(fs::exists(data / "prefs.txt")) << "nothing was written";

    // With the lock released, the same command must succeed. That ties the refusal above to the
    // lock and not to the arguments or the folder.
    held.reset();
    run = runColorbox(work, headlessArgs(work), "start\ndump\n", "timeout 20");
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(DataFolder, LinksPlantedInTheFolderAreNeverWrittenThrough) {
    TempDir work;
    const fs::path data = work.path() / "data";
    fs::create_directory(data);
    const fs::path outside = work.path() / "outside.txt";
    std::ofstream(outside) << "precious\n";
    // Three links sit on temporary names and the fourth on the name of the log itself. All point
    // at one outside file, so a single comparison after the run covers them all.
    for (const char* name :
         {"prefs.txt.tmp", "purchases.json.tmp", "device-id.tmp", "analytics.jsonl"})
        fs::create_symlink(outside, data / name);

    auto run = runColorbox(work, headlessArgs(work), kEveryWrite, "timeout 60");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(outside), "precious\n");
    EXPECT_NE(run.err.find("analytics events cannot be written to " +
                           (data / "analytics.jsonl").string() + ": it is a symbolic link"),
              std::string::npos)
        << run.err;
    // The script ends in `dump`, so the last state line shows the game after the win and the
    // purchase. The exit code is asserted first because back() needs at least one line.
    const auto state = testsupport::jsonLines(run.out).back();
    // The script sets level 3, and winning it moves the level on by one.
    EXPECT_EQ(state["level"], 4);
    EXPECT_EQ(state["coin"], 625); // 100 + 25 for the win + the 500 pack
    // The same total must be in the file under its final name: a link on the temporary name may
    // neither be followed nor cost the player the save.
    EXPECT_NE(readFile(data / "prefs.txt").find("f coin 625"), std::string::npos);
}

TEST(DataFolder, FilesTheGameDoesNotOwnAreLeftAlone) {
    TempDir work;
    const fs::path data = work.path() / "data";
    const fs::path elsewhere = work.path() / "elsewhere";
    fs::create_directories(data);
    fs::create_directories(elsewhere);
    // The replays folder is a link to another folder, the analytics log a second name of a file
    // outside the data folder.
    fs::create_directory_symlink(elsewhere, data / "replays");
    // A game that followed the link would replace this file or rename it to previous.replay; the
    // checks after the run look for both.
    std::ofstream(elsewhere / "latest.replay") << "someone's file\n";
    std::ofstream(elsewhere / "log.jsonl") << "someone's log\n";
    // Both names now stand for one file, so an append through the data folder would change the log
    // outside. Unlike a symbolic link, this name looks like a regular file. Hard links cannot
    // cross file systems, which is why both folders lie in the same temporary directory.
    fs::create_hard_link(elsewhere / "log.jsonl", data / "analytics.jsonl");

    auto run = runColorbox(work, headlessArgs(work), "start\nwait 0.5\ndump\n", "timeout 20");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(elsewhere / "latest.replay"), "someone's file\n");
    EXPECT_FALSE(fs::exists(elsewhere / "previous.replay"));
    EXPECT_EQ(readFile(elsewhere / "log.jsonl"), "someone's log\n");
    EXPECT_TRUE(fs::is_symlink(data / "replays")) << "the link itself stays";
    EXPECT_NE(run.err.find("cannot use " + (data / "replays").string() + ": it is a symbolic link"),
              std::string::npos)
        << run.err;
    const fs::path aside = data / "analytics.jsonl.unreadable-1";
    EXPECT_NE(run.err.find("it has another name (a hard link) elsewhere, so it is not the game's "
                           "own; moved it aside to " +
                           aside.string()),
              std::string::npos)
        << run.err;
    // The moved name still shares its content with the log outside, so one added event would show
    // here too.
    EXPECT_EQ(readFile(aside), "someone's log\n") << "moved, not written";
    // Moving the foreign file aside frees the name, and this run's events must land in a new file
    // there.
    EXPECT_NE(readFile(data / "analytics.jsonl").find("game_start"), std::string::npos);

    // Once the link is gone the game makes its own folder, and keeps the replay before.
    fs::remove(data / "replays");
    // Two runs are needed: the first leaves latest.replay, and the second keeps that as
    // previous.replay before its own takes the name.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(runColorbox(work, headlessArgs(work), "start\n", "timeout 20").exitCode, 0);
    // symlink_status does not follow links, so a link to a regular file would fail this check.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "replays" / "latest.replay")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "replays" / "previous.replay")));
}

TEST(DataFolder, AFileThatIsNoFileOrTooLargeIsKeptAsideWithAMessage) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& prefs)> plant;
        const char* why;
        int level; // what the game starts from
    };
    // Opening a fifo for reading can block until a writer comes, and /dev/zero never ends, so the
    // game has to judge the file before it reads it. Neither holds a level, hence the start from
    // level 1.
    const std::vector<Case> cases = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is not a regular file", 1},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is a symbolic link", 1},
        {"over the limit",
         [](const fs::path& p) {
             // The level comes first so that it lies within the allowed size. Each extra line
             // takes 10 bytes plus its digits, 138890 in all, so the file has 138900 bytes, over
             // twice the limit, and level 6 is still expected.
             std::ofstream out(p);
             out << "i level 6\n";
             for (int i = 0; i < 10000; ++i)
                 out << "i extra" << i << " 1\n";
         },
         "it is larger than the 65536 bytes allowed", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no file set aside by an earlier case can satisfy the
        // checks or affect the name expected below.
        TempDir work;
        const fs::path data = work.path() / "data";
        fs::create_directory(data);
        c.plant(data / "prefs.txt");
        auto run = runColorbox(work, headlessArgs(work), "start\ndump\n", "timeout 20");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("prefs.txt could not be read (" + std::string(c.why)),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("kept it as " + (data / "prefs.txt.unreadable-1").string()),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(testsupport::jsonLines(run.out).back()["level"], c.level);
        // The planted entry must be gone from this name and a real file written in its place; a
        // fifo or link still there is not a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "prefs.txt")));
    }
}

TEST(DataFolder, ADamagedLedgerIsReportedOnStandardErrorLikeDamagedPreferences) {
    TempDir work;
    const fs::path data = work.path() / "data";
    fs::create_directory(data);
    std::ofstream(data / "purchases.json") << "{ not json";
    // The first line is well formed and the second is not, while the ledger is damaged as a whole.
    // Both must only warn: the run still exits with 0.
    std::ofstream(data / "prefs.txt") << "i level 2\nbroken\n";
    auto run = runColorbox(work, headlessArgs(work), "start\nwait 0.5\n", "timeout 20");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& part :
         {"colorbox: warning: preferences file " + (data / "prefs.txt").string(),
          "colorbox: warning: store: the purchase ledger " + (data / "purchases.json").string()})
        EXPECT_NE(run.err.find(part), std::string::npos) << part << " missing from:\n" << run.err;
    EXPECT_TRUE(fs::exists(data / "purchases.json.unreadable-1"));
}

TEST(DataFolder, ABinaryAdsFileLeavesTheStateLineValidJson) {
    TempDir work;
    const fs::path data = work.path() / "data";
    fs::create_directory(data);
    // The first line holds bytes that cannot start a UTF-8 character, the second a lead byte
    // without its continuation. A hex escape takes in every hex digit after it, so the character
    // following each run of escapes must not be one.
    std::string binary = "banner=\xff\xfe\x80zz\nwhat\xc3\x28 is this\n" + std::string(3000, 'q');
    binary += "\n";
    std::ofstream(data / "ads.txt", std::ios::binary) << binary;
    auto run = runColorbox(work, headlessArgs(work), "start\ndump\n", "timeout 20");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One `dump` gives one value, so the whole output is parsed at once. The parser also rejects
    // invalid UTF-8, which raw bytes from ads.txt in the log would cause.
    const auto state = nlohmann::json::parse(run.out); // throws on invalid JSON
    bool quotedShort = false;
    for (const auto& line : state["log"]) {
        const std::string text = line.get<std::string>();
        EXPECT_LT(text.size(), 400u) << text;
        // One log line is enough to show the cut. The 3000 letters must end in dots after the
        // first 200, and the limit of 400 leaves room for the words around them.
        quotedShort |= text.find(std::string(200, 'q') + "...'") != std::string::npos;
    }
    EXPECT_TRUE(quotedShort) << state["log"].dump();
}

} // namespace
