// Runs the built colorbox binary headless with small scripts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using Result = testsupport::RunResult;
using testsupport::headlessArgs;
using testsupport::jsonLines;
using testsupport::quote;
using testsupport::readFile;
using testsupport::runColorbox;
using testsupport::TempDir;

TEST(Script, HelpListsEveryOption) {
    TempDir work;
    Result run = runColorbox(work, "--help", "");
    EXPECT_EQ(run.exitCode, 0);
    // The help text must go to stdout with exit code 0. Each name is searched for separately, so
    // their order and layout may change freely.
    for (const char* option :
         {"--headless", "--data-dir", "--seed", "--script", "--autoplay", "--help"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option << " missing from:\n"
                                                           << run.out;
    }
    for (const char* command : {"prefs", "start", "wait", "dump"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

TEST(Script, ErrorsNameTheLineAndExitOne) {
    struct Case {
        std::string script;
        int line;
        std::string words; // part of the message
    };
    const std::vector<Case> cases = {
        {"# comment\n\nfly away\n", 3, "unknown command 'fly'"},
        {"start\nprefs level=2\n", 2, "prefs must come before"},
        {"wait 0.1\nprefs level=2\n", 2, "prefs must come before"},
        {"wait\n", 1, "wait needs one argument"},
        {"wait -1\n", 1, "not a non-negative number"},
        {"wait soon\n", 1, "not a non-negative number"},
        {"wait nan\n", 1, "not a non-negative number"},
        {"dump now\n", 1, "dump takes no arguments"},
        {"prefs level=three\n", 1, "level must be a 32-bit integer"},
        {"prefs level=2.5\n", 1, "level must be a 32-bit integer"},
        {"prefs coin=lots\n", 1, "coin must be a number"},
        {"prefs level\n", 1, "not KEY=VALUE"},
        {"prefs\n", 1, "prefs needs at least one"},
        {"start\nstart\n", 2, "already started"},
    };
    TempDir work;
    for (const Case& c : cases) {
        Result run = runColorbox(work, headlessArgs(work), c.script);
        EXPECT_EQ(run.exitCode, 1) << c.script;
        std::string prefix = "script:" + std::to_string(c.line) + ": ";
        // rfind with position 0 can match only at the very start, so the message must begin with
        // the prefix and have nothing printed before it.
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << c.script << "stderr: " << run.err;
        EXPECT_NE(run.err.find(c.words), std::string::npos) << c.script << "stderr: " << run.err;
    }
}

TEST(Script, CommandsBeforeTheErrorTakeEffect) {
    TempDir work;
    Result run = runColorbox(work, headlessArgs(work), "dump\nwait 1\ndump\nbogus\ndump\n");
    EXPECT_EQ(run.exitCode, 1);
    // Two dumps, not zero and not three: a script is not rejected as a whole for a bad later line,
    // and nothing after that line runs.
    EXPECT_EQ(jsonLines(run.out).size(), 2u);
}

TEST(Script, SameSeedAndScriptGiveIdenticalOutput) {
    // The last line also covers parsing: leading spaces and a comment after a command are both
    // accepted.
    const std::string script =
        "prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 introRemovedCell=1 "
        "level=2 coin=150\n# play a little\nwait 0.5\ndump\n"
        "wait 1.25\n  dump   # trailing comment\n";
    // Separate folders keep the preferences saved by the first run from becoming the starting
    // state of the second.
    TempDir first;
    TempDir second;
    Result a = runColorbox(first, headlessArgs(first, 42), script);
    Result b = runColorbox(second, headlessArgs(second, 42), script);
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    auto states = jsonLines(a.out);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["frame"], 30);
    // At 60 frames a second, 0.5 seconds is 30 frames and 1.25 seconds is 75 more, which makes
    // 105.
    EXPECT_EQ(states[1]["frame"], 105);
    EXPECT_EQ(states[0]["level"], 2);
    EXPECT_EQ(states[0]["coin"], 150);
}

TEST(Script, PrefsPersistInTheDataFolder) {
    TempDir work;
    Result write =
        runColorbox(work, headlessArgs(work), "prefs level=5 coin=500 propeller=2 extra=1.5\n");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    // One line per key, sorted by key, with the type letter first. The letter does not simply
    // follow the spelling: coin is stored as f although 500 is written whole, while level and
    // propeller are stored as i.
    EXPECT_EQ(readFile(work.path() / "data" / "prefs.txt"),
              "f coin 500\nf extra 1.5\ni level 5\ni propeller 2\n");
    // This second process gets no prefs line, so the values it dumps can come only from the saved
    // file.
    Result read = runColorbox(work, headlessArgs(work), "dump\n");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    auto states = jsonLines(read.out);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["level"], 5);
    EXPECT_EQ(states[0]["coin"], 500);
    EXPECT_EQ(states[0]["propeller"], 2);
}

TEST(Script, DefaultDataFolderFollowsXdgDataHome) {
    TempDir work;
    const fs::path xdg = work.path() / "xdg";
    // Without --data-dir the program picks the folder itself. The xdg folder does not exist yet,
    // so the run also has to create the whole path.
    Result run = runColorbox(work, "--headless --seed 1 --script -", "prefs level=9\n",
                             "XDG_DATA_HOME=" + quote(xdg.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(xdg / "colorbox" / "prefs.txt"), "i level 9\n");
}

TEST(Script, ScriptFromAFileAndBadCommandLines) {
    TempDir work;
    const fs::path file = work.path() / "play.txt";
    std::ofstream(file) << "wait 0.1\ndump\n";
    // The script given on standard input is empty, so the one state printed must come from the
    // file.
    Result run = runColorbox(work,
                             "--headless --data-dir " + quote(work.path().string()) +
                                 " --seed 3 --script " + quote(file.string()),
                             "");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(jsonLines(run.out).size(), 1u);

    // Mistakes on the command line exit with 2, mistakes in a script with 1. The data folder is
    // appended after each of these, so the bare "--seed" is followed by another option, not by the
    // end of the line.
    for (const std::string args :
         {"--seed", "--seed minus", "--frobnicate", "--autoplay --script -",
          "--script /nonexistent/script.txt --seed 1"}) {
        Result bad = runColorbox(work, args + " --data-dir " + quote(work.path().string()), "");
        EXPECT_EQ(bad.exitCode, 2) << args;
        EXPECT_FALSE(bad.err.empty()) << args;
    }
}

} // namespace

namespace {

// drag D P1 P2 ...: the pointer passes over each stop and lets go over the last.
TEST(Script, DragFollowsAPathAndLetsGoOverTheLast) {
    struct Case {
        const char* drag;
        const char* where; // of the dragged container afterwards
    };
    // Only the last stop decides: "0 8 3" passes over cell 8 and lands in cell 3. Letting go over
    // nothing, over a dock or over an occupied cell sends the container back to dock 0, even after
    // passing a free cell.
    const Case cases[] = {
        {"drag 0 8", "cell8"},        {"drag 0 none", "dock0"},    {"drag 0 8 none", "dock0"},
        {"drag 0 8 dock0", "dock0"},  {"drag 0 8 dock1", "dock0"}, {"drag 0 8 3", "cell3"},
        {"drag 0 8 13", "dock0"}, // 13 holds a container
        {"drag 0 none 8 0", "cell0"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so every drag starts from the same saved state.
        TempDir work;
        // The waits on both sides of the drag give the board time to settle before it and the
        // container time to arrive before the dump.
        const std::string script =
            std::string("prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 "
                        "introRemovedCell=1 level=2\nstart\nwait 1\n") +
            c.drag + "\nwait 2\ndump\n";
        Result run = runColorbox(work, headlessArgs(work), script);
        ASSERT_EQ(run.exitCode, 0) << c.drag << ": " << run.err;
        auto states = jsonLines(run.out);
        ASSERT_EQ(states.size(), 1u);
        // Without this flag a dump lacking the container would pass, as the comparison in the loop
        // would never run.
        bool found = false;
        for (const auto& container : states[0]["containers"])
            if (container["name"] == "CONT 0") {
                found = true;
                EXPECT_EQ(container["where"], c.where) << c.drag;
            }
        EXPECT_TRUE(found) << c.drag;
    }
    // The second and third have a good first stop followed by a bad one. 20 is the first number
    // past the last cell, 19.
    const std::pair<const char*, const char*> errors[] = {
        {"drag 0", "drag needs a dock and where to let go"},
        {"drag 0 8 dock3", "the dock stop must be 0 to 2"},
        {"drag 0 8 fly", "the cell must be 0 to 19, got 'fly'"},
        {"drag 0 20", "the cell must be 0 to 19"},
    };
    for (const auto& [drag, words] : errors) {
        TempDir work;
        Result run =
            runColorbox(work, headlessArgs(work), std::string("start\nwait 1\n") + drag + "\n");
        EXPECT_EQ(run.exitCode, 1) << drag;
        EXPECT_NE(run.err.find(words), std::string::npos) << drag << ": " << run.err;
    }
}

} // namespace
