/*
 * Checks two preference stores, one in memory and one kept in a text file: how values convert
 * between types, the exact text written, what is carried over from a damaged file, when saves
 * happen, and what is left after failed file calls or a killed process. Many file tests write
 * through one store, then look at the raw text or open a second store on the same path, so the
 * answer has to come from disk. Warnings are collected through a callback and counted. Failing
 * calls are injected, and finished renames are counted through a hook that has to be cleared again
 * after use.
 */
#include "platform/engine/Prefs.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cbx::FilePrefStore;
using cbx::MemoryPrefStore;

using testsupport::readFile;
using testsupport::TempDir;

// Binary mode keeps carriage returns and control bytes as given. The temporary stream closes at
// the end of the statement, so the text is on file before a store opens it.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

struct Warnings {
    std::vector<std::string> messages;
    // The callback holds a pointer to this object, so the object must outlive the store that uses
    // it and stay where it is. The tests therefore declare their Warnings ahead of the store.
    cbx::Callback<void(const std::string&)> sink() {
        return [this](const std::string& message) { messages.push_back(message); };
    }
};

TEST(MemoryPrefStore, MissingKeysReadZeroAndTypesConvert) {
    MemoryPrefStore store;
    EXPECT_EQ(store.getInt("level"), 0);
    EXPECT_EQ(store.getFloat("coin"), 0.0f);
    EXPECT_FALSE(store.hasKey("level"));

    store.setInt("level", 7);
    store.setFloat("coin", 250.75f);
    store.setFloat("big", 1e20f);
    store.setFloat("nan", std::nanf(""));
    EXPECT_TRUE(store.hasKey("level"));
    EXPECT_EQ(store.getFloat("level"), 7.0f);
    // Fractions are cut off, not rounded: 250.75 would round to 251.
    EXPECT_EQ(store.getInt("coin"), 250);
    // 1e20 does not fit 32 bits, so the read stops at the largest integer. A plain cast of such a
    // value, or of a NaN, is undefined in C++.
    EXPECT_EQ(store.getInt("big"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getInt("nan"), 0);
    store.setInt("coin", 3); // a write replaces the value and its type
    EXPECT_EQ(store.getFloat("coin"), 3.0f);
}

TEST(FilePrefStore, MissingFileStartsEmptyWithoutWarning) {
    TempDir dir;
    Warnings warnings;
    FilePrefStore store(dir.path() / "prefs.txt", warnings.sink());
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(warnings.messages.empty());
    // Opening alone creates nothing on disk.
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.txt"));
}

TEST(FilePrefStore, ValuesSurviveAReopenBitForBit) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    const std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    // Includes the smallest subnormal, the largest finite float, negative zero and infinity, the
    // values a short decimal text would most easily lose.
    const std::vector<float> floats = {
        0.0f,   -0.0f,         0.1f,      200.0f,
        1e-45f, 3.4028235e38f, -123.456f, std::numeric_limits<float>::infinity()};
    // Each of these keys would break a line made of fields split by spaces unless it were escaped.
    // The percent sign is here because it starts an escape itself.
    const std::vector<std::string> oddKeys = {"", "with space", "100%", "tab\there", "line\nbreak"};
    {
        FilePrefStore store(file);
        for (std::size_t i = 0; i < ints.size(); ++i)
            store.setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store.setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < oddKeys.size(); ++i)
            store.setInt(oddKeys[i], int(i) + 10);
        store.setFloat("nan", std::nanf(""));
    }
    Warnings warnings;
    FilePrefStore store(file, warnings.sink());
    EXPECT_TRUE(warnings.messages.empty());
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store.getInt("i" + std::to_string(i)), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        float value = store.getFloat("f" + std::to_string(i));
        // Negative zero compares equal to zero, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(value), std::signbit(floats[i]));
        EXPECT_EQ(value, floats[i]);
    }
    for (std::size_t i = 0; i < oddKeys.size(); ++i)
        EXPECT_EQ(store.getInt(oddKeys[i]), int(i) + 10);
    // A NaN is unequal even to itself, so it can't go through the equality loop above.
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    // 5 integers, 8 floats, 5 odd keys and the NaN make 19. A key that was lost, or merged with
    // another by its escaping, would change the count.
    EXPECT_EQ(store.values().size(), ints.size() + floats.size() + oddKeys.size() + 1);
}

TEST(FilePrefStore, WritesOneReadableLinePerKey) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    FilePrefStore store(file);
    store.setInt("level", 3);
    store.setFloat("coin", 200.0f);
    // Lines are sorted by key, not by time of writing: coin comes first although level was set
    // before it.
    EXPECT_EQ(readFile(file), "f coin 200\ni level 3\n");
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.txt.tmp"));
}

TEST(FilePrefStore, WholeRealsAreExactUpTo2To53) {
    // Beyond 2^24 a float loses whole numbers (100000001 reads as 100000000); the coin balance
    // must not.
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    const double big = 9007199254740992.0; // 2^53
    {
        FilePrefStore store(file);
        store.setDouble("coin", 100000001.0);
        store.setDouble("top", big - 1.0);
    }
    EXPECT_EQ(readFile(file), "f coin 100000001\nf top 9007199254740991\n");
    FilePrefStore store(file);
    EXPECT_EQ(store.getDouble("coin"), 100000001.0);
    EXPECT_EQ(store.getDouble("top"), big - 1.0);
    // Floats near 100 million lie 8 apart, so 100000001 rounds to 100000000 on this read, while
    // the stored double keeps the last digit.
    EXPECT_EQ(store.getFloat("coin"), 100000000.0f);
    store.setDouble("huge", 1e300); // a real beyond the float range reads as an infinite float
    EXPECT_EQ(store.getFloat("huge"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getInt("huge"), std::numeric_limits<std::int32_t>::max());
}

TEST(FilePrefStore, EveryRealComesBackAsTheSameDouble) {
    // Values a float holds exactly are written as doubles too: a float's short text
    // ("1.075e+09") names another double.
    struct Case {
        double value;
        const char* text;
    };
    // The two tenths show why the width matters: 0.1f widened to a double is not the double 0.1,
    // so it needs 17 digits where the other needs one.
    const Case cases[] = {
        {1075000064.0, "1075000064"},
        {9007199254740992.0, "9007199254740992"}, // 2^53
        {9007199254740993.0, "9007199254740992"}, // not a double: 2^53 + 1 is 2^53
        {16777217.0, "16777217"},                 // 2^24 + 1: no float
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {0.1, "0.1"},
        {-0.0, "-0"},
        {1e300, "1e+300"},
    };
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each temporary store is gone by the end of its statement, so the reads below see only
        // what reached the file. Every case reuses the key, which keeps the file at one line.
        FilePrefStore(file).setDouble("coin", c.value);
        EXPECT_EQ(readFile(file), std::string("f coin ") + c.text + "\n");
        const double back = FilePrefStore(file).getDouble("coin");
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
    FilePrefStore(file).setFloat("coin", 0.1f);
    EXPECT_EQ(FilePrefStore(file).getFloat("coin"), 0.1f) << "a float reads back as itself";
}

TEST(FilePrefStore, ParseRejectsEveryMalformedFile) {
    const char* bad[] = {
        "i level 3",              // cut off: no final newline
        "i level\n",              // no value
        "i level 3 4\n",          // extra field
        "i  level 3\n",           // empty key field
        "x level 3\n",            // unknown type
        "i level 3.5\n",          // real under an integer
        "i level 99999999999\n",  // beyond 32 bits
        "i level +3\n",           // signs are written only for negatives
        "f coin abc\n",           // not a number
        "f coin 1,5\n",           // locale decimal comma
        "i level 3\ni level 4\n", // duplicate key
        "i a%2 1\n",              // cut-off escape
        "i a%zz 1\n",             // bad escape
        "i level 3\r\r\n",        // a carriage return more than a Windows line ending
        "i level 3\r",            // cut off after the carriage return
        "\n",                     // blank line
        "garbage\x01\x02\n",
    };
    for (const char* text : bad) {
        // A fresh map for each text, so no entry from an earlier one can pass for a duplicate key.
        std::map<std::string, MemoryPrefStore::Value> out;
        EXPECT_FALSE(FilePrefStore::parse(text, out)) << text;
    }
    std::map<std::string, MemoryPrefStore::Value> out;
    ASSERT_TRUE(FilePrefStore::parse("", out));
    EXPECT_TRUE(out.empty());
    // A percent sign alone in the key field stands for the empty key, which keeps that field from
    // being empty. In the other line %20 is an escaped space.
    ASSERT_TRUE(FilePrefStore::parse("i a%20b 1\nf % -2.5\n", out));
    // std::get throws when the variant holds another type, so these two lines also check that i
    // gives an integer and f a double.
    EXPECT_EQ(std::get<std::int32_t>(out.at("a b")), 1);
    EXPECT_EQ(std::get<double>(out.at("")), -2.5);
}

// What a damaged file still holds is carried over line by line; Windows line endings are no
// damage at all.
TEST(FilePrefStore, EveryLineThatReadsIsCarriedOver) {
    struct Case {
        const char* name;
        std::string text;
        std::string kept; // as the store writes it again
        bool damaged;
    };
    // In the last case both lines of the repeated key go: neither 7 nor 9 is kept, and only coin
    // remains.
    const Case cases[] = {
        {"windows line endings", "f coin 900\r\ni level 7\r\n", "f coin 900\ni level 7\n", false},
        {"one junk line", "f coin 900\nthis is junk\ni level 7\n", "f coin 900\ni level 7\n", true},
        {"a cut-off last line", "f coin 900\ni level 7\ni propel", "f coin 900\ni level 7\n", true},
        {"windows lines and junk", "f coin 900\r\n\x01\x02\r\ni level 7\r\n",
         "f coin 900\ni level 7\n", true},
        {"a key twice", "i level 7\ni level 9\nf coin 900\n", "f coin 900\n", true},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the copy kept aside gets the number 1 every time.
        TempDir dir;
        const fs::path file = dir.path() / "prefs.txt";
        writeFile(file, c.text);
        Warnings warnings;
        FilePrefStore store(file, warnings.sink());
        EXPECT_EQ(FilePrefStore::serialize(store.values()), c.kept) << c.name;
        EXPECT_EQ(store.salvaged(), c.damaged) << c.name;
        EXPECT_EQ(warnings.messages.size(), c.damaged ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::exists(dir.path() / "prefs.txt.unreadable-1"), c.damaged) << c.name;
        if (c.damaged) {
            EXPECT_EQ(readFile(dir.path() / "prefs.txt.unreadable-1"), c.text) << c.name;
            // Nothing was set since opening, so the store itself has already put the cleaned text
            // in place. For an undamaged file only the values are compared, not the text on disk.
            EXPECT_EQ(readFile(file), c.kept) << c.name;
        }
    }
}

TEST(FilePrefStore, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    const std::string corrupt = "i level 3\nthis is not a preference\n";
    writeFile(file, corrupt);

    Warnings warnings;
    {
        FilePrefStore store(file, warnings.sink());
        // the line that still reads is carried over
        EXPECT_EQ(store.values().size(), 1u);
        EXPECT_EQ(store.getInt("level"), 3);
        EXPECT_TRUE(store.salvaged());
        ASSERT_EQ(warnings.messages.size(), 1u);
        const std::string& message = warnings.messages[0];
        EXPECT_NE(message.find(file.string() + " could not be read"), std::string::npos) << message;
        EXPECT_NE(message.find("kept it as " + file.string() + ".unreadable-1"), std::string::npos)
            << message;
        EXPECT_NE(message.find("carried over 1 value that still read (level) and dropped 1 "
                               "damaged line"),
                  std::string::npos)
            << message;
        // A write after the rescue must go to the usual file and leave the copy kept aside alone.
        store.setInt("level", 1);
    }
    EXPECT_EQ(readFile(dir.path() / "prefs.txt.unreadable-1"), corrupt);
    EXPECT_EQ(readFile(file), "i level 1\n");

    // A second bad file takes the next free name; the first one stays as it was.
    writeFile(file, "\x7f\x45\x4c\x46 binary");
    FilePrefStore again(file, warnings.sink());
    // Both stores report into the same list, so the second file's warning is entry 1.
    ASSERT_EQ(warnings.messages.size(), 2u);
    EXPECT_NE(warnings.messages[1].find(".unreadable-2"), std::string::npos);
    EXPECT_EQ(readFile(dir.path() / "prefs.txt.unreadable-1"), corrupt);
    EXPECT_EQ(readFile(dir.path() / "prefs.txt.unreadable-2"), "\x7f\x45\x4c\x46 binary");
}

TEST(FilePrefStore, ABatchIsOneReplaceAtItsEnd) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    int renames = 0;
    // Adding the bool counts just the calls that report a finished rename. The hook refers to a
    // local variable, so it must be removed before this test returns.
    cbx::setRenameHookForTests([&](const fs::path&, bool done) { renames += done; });
    {
        FilePrefStore store(file);
        {
            cbx::PrefBatch outer(store);
            store.setInt("level", 2);
            {
                cbx::PrefBatch inner(store); // nested: still one save, at the outer end
                store.setFloat("coin", 225.0f);
            }
            EXPECT_EQ(renames, 0);
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(store.getInt("level"), 2) << "reads see the batch's writes at once";
        }
        // The two writes and the two nested batches together gave one rename, made when the outer
        // batch closed.
        EXPECT_EQ(renames, 1);
        EXPECT_EQ(readFile(file), "f coin 225\ni level 2\n");
        { cbx::PrefBatch empty(store); } // nothing written, nothing saved
        store.setInt("propeller", 1);    // outside a batch each write saves again
        EXPECT_EQ(renames, 2);
    }
    // The checks above are EXPECTs, which carry on after a failure. An ASSERT would return early
    // and leave the hook pointing at a dead variable.
    cbx::setRenameHookForTests({});
}

TEST(FilePrefStore, AFailedWriteWarnsAndKeepsTheValueInMemory) {
    TempDir dir;
    Warnings warnings;
    // The parent folder does not exist and the store doesn't create it. Opening is still silent;
    // the one warning comes from the write.
    FilePrefStore store(dir.path() / "missing-folder" / "prefs.txt", warnings.sink());
    store.setInt("level", 4);
    EXPECT_EQ(store.getInt("level"), 4);
    ASSERT_EQ(warnings.messages.size(), 1u);
    EXPECT_NE(warnings.messages[0].find("could not save preferences"), std::string::npos);
    EXPECT_NE(warnings.messages[0].find("No such file or directory"), std::string::npos);
}

TEST(FilePrefStore, AFailedSaveIsKeptReportedOnceAndTriedAgain) {
    TempDir dir;
    Warnings warnings;
    const fs::path file = dir.path() / "prefs.txt";
    FilePrefStore store(file, warnings.sink());
    {
        int failing = 2; // the next two renames fail
        // The handler returns an error number to fail a call, or 0 to let it through. The
        // countdown sits after the && so that other file calls don't use it up: renames see 2,
        // then 1, and the third sees 0 and succeeds.
        testsupport::FileFaults faults([&](cbx::FileCall call, const char*) {
            return call == cbx::FileCall::Rename && failing-- > 0 ? EIO : 0;
        });
        store.setInt("level", 4);
        store.setFloat("coin", 300.0f);
        EXPECT_TRUE(store.unsaved());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(store.getInt("level"), 4);
        ASSERT_EQ(warnings.messages.size(), 1u) << "once, not at every failed save";
        EXPECT_NE(warnings.messages[0].find("could not save preferences to " + file.string() +
                                            ": Input/output error; the values are kept"),
                  std::string::npos)
            << warnings.messages[0];
        store.setInt("propeller", 2); // the third save goes through, with everything kept
    }
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(readFile(file), "f coin 300\ni level 4\ni propeller 2\n");
    // The recovery is reported too, so the list holds one message for the failure and one for its
    // end.
    ASSERT_EQ(warnings.messages.size(), 2u);
    EXPECT_NE(warnings.messages[1].find("saved to " + file.string() + " again"), std::string::npos);
}

TEST(FilePrefStore, AFileTheDiskFailsToReadIsLeftAsItIs) {
    TempDir dir;
    Warnings warnings;
    const fs::path file = dir.path() / "prefs.txt";
    writeFile(file, "i level 9\n");
    testsupport::FileFaults faults(
        [](cbx::FileCall call, const char*) { return call == cbx::FileCall::Read ? EIO : 0; });
    FilePrefStore store(file, warnings.sink());
    // The old content could not be read, so saving now would replace level 9 with a file that
    // knows nothing of it. The new value stays in memory and counts as unsaved.
    store.setInt("level", 1);
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(readFile(file), "i level 9\n");
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.txt.unreadable-1")) << "not damage";
    ASSERT_EQ(warnings.messages.size(), 1u);
    EXPECT_NE(warnings.messages[0].find("nothing is saved so that it stays as it is"),
              std::string::npos)
        << warnings.messages[0];
}

// The state after the first k writes of the child's sequence: round r (from 1) sets n, a, then
// the real f, each as its own write.
std::map<std::string, MemoryPrefStore::Value> stateAfterWrites(std::int64_t k) {
    std::map<std::string, MemoryPrefStore::Value> state;
    // For k = 5 the writes are n=1, a=1, f=1.5, n=2, a=2, which leaves n=2, a=2 and f still at
    // 1.5.
    for (std::int64_t w = 0; w < k; ++w) {
        auto round = static_cast<std::int32_t>(w / 3 + 1);
        switch (w % 3) {
        case 0:
            state["n"] = round;
            break;
        case 1:
            state["a"] = round;
            break;
        default:
            state["f"] = static_cast<float>(round) + 0.5f;
            break;
        }
    }
    return state;
}

// Runs in the forked child until it is killed. Any warning ends it with status 3, which the parent
// can tell from a death by signal. It leaves through _exit, which skips the exit handlers and
// stream buffers copied from the test process.
[[noreturn]] void writeForever(const fs::path& file, int readyPipe) {
    FilePrefStore store(file, [](const std::string&) { ::_exit(3); });
    for (std::int32_t round = 1;; ++round) {
        store.setInt("n", round);
        store.setInt("a", round);
        store.setFloat("f", static_cast<float>(round) + 0.5f);
        // The parent is told once a whole round is saved, so it can't kill the child before the
        // file exists and n is at least 1.
        if (round == 1) {
            char byte = 1;
            if (::write(readyPipe, &byte, 1) != 1)
                ::_exit(4);
            ::close(readyPipe);
        }
    }
}

TEST(FilePrefStore, SurvivesBeingKilledInTheMiddleOfWrites) {
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 delays(20240601);
    std::uniform_int_distribution<int> micros(0, 20000);
    for (int attempt = 0; attempt < 20; ++attempt) {
        TempDir dir;
        const fs::path file = dir.path() / "prefs.txt";
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // This call does not return, so the child can't run on into the parent's half of the
            // loop.
            writeForever(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies early this read returns 0
        // instead of blocking for good.
        ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1) << "the writer died before its first round";
        ::close(pipeFds[0]);
        int delay = micros(delays);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting makes sure the writer is gone before the file is opened again.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        Warnings warnings;
        FilePrefStore store(file, warnings.sink());
        ASSERT_TRUE(warnings.messages.empty())
            << "attempt " << attempt << ": " << warnings.messages[0];
        std::int32_t n = store.getInt("n");
        ASSERT_GE(n, 1);
        bool matches = false;
        // Round n begins with write 3n - 2 and ends with write 3n, so a file showing n must equal
        // one of three states. For n = 4 these are the states after 10, 11 and 12 writes; write 13
        // would already set n to 5.
        for (std::int64_t k = 3 * std::int64_t{n} - 2; k <= 3 * std::int64_t{n}; ++k)
            matches |= store.values() == stateAfterWrites(k);
        EXPECT_TRUE(matches) << "attempt " << attempt << " (killed after " << delay
                             << " us): the file holds no state the writer ever wrote:\n"
                             << readFile(file);
    }
}

} // namespace
