// What the game starts from when the preference file is damaged or holds values that make no
// sense: every value that still reads soundly is kept, the first-run values fill only the
// gaps, each with a log line, and the result is saved in one write.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"
#include "tests/level/LevelFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// One row: the text of the preference file, then the level, coin and propeller count the game must
// end up with. An empty text means that no file exists. keptAside says whether the original file
// must be found under its second name.
struct Case {
    const char* name;
    std::string file;
    std::int32_t level;
    float coin;
    std::int32_t propeller;
    std::vector<std::string> logs; // parts of debug log lines, all expected
    bool keptAside;
};

TEST_F(LevelTest, StoredValuesThatStillReadAreKeptAndOnlyTheGapsGetFirstRunValues) {
    // Coins depend on the state of the whole file. In a sound file a bad balance is repaired in
    // place (12.7 to 12, -40 to 0), and with a sound level a missing one reads 0. In a damaged
    // file a missing or negative balance becomes 200, since the real one may have been lost. A
    // last line without a newline is dropped, because "50" could be the start of a longer number.
    // A key written twice counts as missing, so neither 7 nor 9 is used.
    const std::vector<Case> cases = {
        {"first start", "", 1, 200.0f, 2, {}, false},
        {"one bad line",
         "i level 5\nf coin 5000\ngarbage\ni propeller 3\n",
         5,
         5000.0f,
         3,
         {},
         true},
        {"no level, coins kept",
         "f coin 5000\n",
         1,
         5000.0f,
         2,
         {"no stored level; starting it at 1", "no stored propeller; starting it at 2"},
         false},
        {"level 0",
         "i level 0\nf coin 5000\ni propeller 0\n",
         1,
         5000.0f,
         0,
         {"stored level 0 is not a whole level of 1 or more; starting it at 1"},
         false},
        {"NaN level",
         "f level nan\nf coin 5000\ni propeller 1\n",
         1,
         5000.0f,
         1,
         {"stored level nan is not a whole level"},
         false},
        {"negative propeller",
         "i level 4\nf coin 300\ni propeller -5\n",
         4,
         300.0f,
         0,
         {"stored propeller -5 is not a whole count of 0 or more; starting it at 0"},
         false},
        {"sound level alone", "i level 4\n", 4, 0.0f, 0, {}, false},
        {"damaged coin line",
         "i level 4\nf coin 5x00\ni propeller 1\n",
         4,
         200.0f,
         1,
         {"no stored coin; starting it at 200"},
         true},
        {"cut-off last line",
         "i level 3\ni propeller 1\nf coin 50",
         3,
         200.0f,
         1,
         {"no stored coin"},
         true},
        {"key written twice",
         "i level 7\ni level 9\nf coin 80\ni propeller 1\n",
         1,
         80.0f,
         1,
         {"no stored level"},
         true},
        {"coin fraction, sound file",
         "i level 4\nf coin 12.7\ni propeller 1\n",
         4,
         12.0f,
         1,
         {"is not a whole number of coins; kept as 12"},
         false},
        {"negative coin, sound file",
         "i level 4\nf coin -40\ni propeller 1\n",
         4,
         0.0f,
         1,
         {"is below 0; kept as 0"},
         false},
        {"infinite coin, sound file",
         "i level 4\nf coin inf\ni propeller 1\n",
         4,
         0.0f,
         1,
         {"is not finite; kept as 0"},
         false},
        {"negative coin, damaged file",
         "i level 2\nf coin -40\nbad\n",
         2,
         200.0f,
         2,
         {"stored coin -40 is not a finite balance of 0 or more; starting it at 200",
          "no stored propeller; starting it at 2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto file = dir.path() / "prefs.txt";
        // Binary mode keeps the newlines as they are, so the copy set aside can be compared byte
        // for byte. The first-start row writes no file at all.
        if (!c.file.empty())
            std::ofstream(file, std::ios::binary) << c.file;
        // Warnings about the damaged file are ignored here, since many rows are damaged on
        // purpose; the store opened again further down turns each warning into a failure.
        prefs = std::make_shared<cbx::FilePrefStore>(file, [](const std::string&) {});
        startLevel();
        EXPECT_EQ(prefs->getInt("level"), c.level);
        EXPECT_EQ(prefs->getFloat("coin"), c.coin);
        EXPECT_EQ(prefs->getInt("propeller"), c.propeller);
        const auto& lines = engine->log().lines();
        for (const std::string& part : c.logs) {
            // The expected text may be any part of any line, so the order of the log does not
            // matter.
            bool found = false;
            for (const auto& line : lines)
                found |= line.find(part) != std::string::npos;
            EXPECT_TRUE(found) << "no log line with: " << part;
        }
        // A row without expected lines must not log a first-run value either. This covers the true
        // first start, where the values are filled in silently.
        if (c.logs.empty()) {
            for (const auto& line : lines)
                EXPECT_EQ(line.find("starting it at"), std::string::npos) << line;
        }
        // The copy must hold the entire original text, bad lines included. For a file that was
        // sound, the expected text is empty.
        EXPECT_EQ(testsupport::readFile(dir.path() / "prefs.txt.unreadable-1"),
                  c.keptAside ? c.file : "");
        // What the game settled on is on disk, for the next start.
        cbx::FilePrefStore reread(file, [](const std::string& w) { ADD_FAILURE() << w; });
        // Compares all stored keys, not just the three above, so a value that was changed in
        // memory but not saved fails here.
        EXPECT_EQ(reread.values(), prefs->values());
    }
}

} // namespace
