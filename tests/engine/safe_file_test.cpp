// Files in the data folder as hostile input: reads take only regular files within a limit,
// writes never go through a link, a folder is held by one game at a time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/SafeFile.h"
#include "platform/engine/SafeFolder.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using cbx::ReadStatus;
using testsupport::readFile;
using testsupport::TempDir;

// Creates the file or replaces its contents. The stream is a temporary, so it is flushed and
// closed by the end of the statement and the next line can already read the text. A failed open or
// write goes unreported here.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(SafeFile, ReadsOnlyRegularFilesWithinTheLimit) {
    TempDir dir;
    const fs::path d = dir.path();
    // Ten and eleven bytes sit on either side of the limit of 10 passed below: the first is
    // exactly at it and still reads, the second is one byte over.
    writeFile(d / "ten", "0123456789");
    writeFile(d / "eleven", "0123456789A");
    fs::create_directory(d / "folder");
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    fs::create_symlink(d / "ten", d / "link");
    // This device never reaches an end of file, so a read that followed the link would have to be
    // stopped by the limit. The expected NotRegular shows the link itself is turned down.
    fs::create_symlink("/dev/zero", d / "zero");
    struct Case {
        const char* name;
        ReadStatus status;
        const char* text;
    };
    // TooLarge still carries the first 10 bytes, so a caller must look at the status before taking
    // the text as the whole file. The refused and missing cases leave the text empty.
    for (const Case& c :
         {Case{"ten", ReadStatus::Read, "0123456789"},
          Case{"eleven", ReadStatus::TooLarge, "0123456789"},
          Case{"missing", ReadStatus::Missing, ""}, Case{"folder", ReadStatus::NotRegular, ""},
          Case{"fifo", ReadStatus::NotRegular, ""}, // returns, never waits
          Case{"link", ReadStatus::NotRegular, ""}, Case{"zero", ReadStatus::NotRegular, ""}}) {
        SCOPED_TRACE(c.name);
        const cbx::FileRead read = cbx::readRegularFile(d / c.name, 10);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.text, c.text);
    }
    EXPECT_NE(cbx::readRegularFile(d / "link", 10).why().find("symbolic link"), std::string::npos);
    EXPECT_NE(cbx::readRegularFile(d / "eleven", 10).why().find("larger than the 10 bytes"),
              std::string::npos);
}

TEST(SafeFile, WritesNeverGoThroughALink) {
    TempDir dir;
    const fs::path outside = dir.path() / "outside.txt";
    // All three links lead to this one file, so reading it once after the writes shows whether any
    // of them went through.
    writeFile(outside, "precious\n");
    fs::create_directory(dir.path() / "data");
    const fs::path data = dir.path() / "data";
    // Links planted where the old fixed temporary name was, and at the files themselves.
    fs::create_symlink(outside, data / "prefs.txt.tmp");
    fs::create_symlink(outside, data / "device-id");
    fs::create_symlink(outside, data / "analytics.jsonl");

    // Succeeds although a link sits at prefs.txt.tmp: the target name itself is no link, and the
    // planted one is neither followed nor an obstacle.
    EXPECT_TRUE(cbx::writeFileAtomically(data / "prefs.txt", "i level 2\n"));
    EXPECT_EQ(readFile(data / "prefs.txt"), "i level 2\n");
    EXPECT_FALSE(cbx::writeFileAtomically(data / "device-id", "0123\n"));
    // errno is read straight after the refused call, before another library call can change it.
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(cbx::appendToFile(data / "analytics.jsonl", "{}\n"));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(readFile(outside), "precious\n");
    EXPECT_TRUE(fs::is_symlink(data / "device-id")) << "a refused write leaves the link alone";
    EXPECT_NE(cbx::describeError(ELOOP).find("symbolic link"), std::string::npos);

    // An append to a FIFO fails at once instead of waiting for a reader.
    ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(cbx::appendToFile(data / "fifo", "{}\n"));
    // The && fixes the order: the first append creates the log, the second adds to its end, which
    // gives a then b.
    EXPECT_TRUE(cbx::appendToFile(data / "log", "a\n") && cbx::appendToFile(data / "log", "b\n"));
    EXPECT_EQ(readFile(data / "log"), "a\nb\n");
}

TEST(SafeFile, TemporaryFilesAreFreshAndLeftOnesAreCleared) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.txt";
    writeFile(dir.path() / "prefs.txt.tmp", "old fixed name");
    writeFile(dir.path() / "prefs.txt.tmp-1-1", "a killed write");
    // Shares the prefix prefs.txt.tmp but has neither of the two forms above, so clearing by
    // prefix alone would wrongly delete it.
    writeFile(dir.path() / "prefs.txt.tmpfoo", "not ours");
    ASSERT_TRUE(cbx::writeFileAtomically(file, "i level 1\n"));
    EXPECT_EQ(readFile(dir.path() / "prefs.txt.tmp-1-1"), "a killed write") << "never reused";
    // Clears both the bare .tmp name and the numbered one, while prefs.txt itself keeps the text
    // just written.
    cbx::removeStaleTemps(file);
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.txt.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.txt.tmp-1-1"));
    EXPECT_TRUE(fs::exists(dir.path() / "prefs.txt.tmpfoo"));
    EXPECT_EQ(readFile(file), "i level 1\n");
}

TEST(SafeFile, QuotesAreShortOneLineAndValidUtf8) {
    EXPECT_EQ(cbx::quoteForMessage("rewarded=12"), "rewarded=12");
    // The length 5 is needed because a plain literal would end at the zero byte. The newline
    // becomes \x0a, the letter b stays and follows it directly, and 0xff, which cannot occur in
    // UTF-8, is escaped as well.
    EXPECT_EQ(cbx::quoteForMessage(std::string("a\nb\x00\xff", 5)), "a\\x0ab\\x00\\xff");
    // 5000 characters are cut to the first 200 plus three dots, 203 in all.
    const std::string quoted = cbx::quoteForMessage(std::string(5000, 'x'));
    EXPECT_EQ(quoted, std::string(200, 'x') + "...");
}

TEST(SafeFile, OneGameHoldsAFolder) {
    TempDir dir;
    std::string why;
    auto first = cbx::DataFolderLock::acquire(dir.path(), why);
    ASSERT_TRUE(first) << why;
    // Both attempts come from one process, so the lock has to shut out a second holder there too.
    // Locks owned by the process as a whole, such as POSIX record locks, would let this one
    // through.
    auto second = cbx::DataFolderLock::acquire(dir.path(), why);
    EXPECT_FALSE(second);
    EXPECT_NE(why.find("in use by another game"), std::string::npos) << why;
    // Destroying the holder is what gives the folder back; no separate unlock call is made.
    first.reset();
    EXPECT_TRUE(cbx::DataFolderLock::acquire(dir.path(), why)) << "freed when the game ends";
}

TEST(SafeFile, TheLockHoldsHoweverTheFolderIsChanged) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directory(data);
    std::string why;
    // Has to stay alive to the end of the test: once it were destroyed, the attempts below would
    // find the folder free.
    auto held = cbx::DataFolderLock::acquire(data, why);
    ASSERT_TRUE(held) << why;
    // The lock file deleted, then replaced by a new one: the folder stays held.
    fs::remove(data / "colorbox.lock");
    // A lock resting on the file alone would fail here, since a newly made lock file is a
    // different file that nobody has locked.
    EXPECT_FALSE(cbx::DataFolderLock::acquire(data, why));
    writeFile(data / "colorbox.lock", "");
    EXPECT_FALSE(cbx::DataFolderLock::acquire(data, why));
    EXPECT_NE(why.find("in use by another game"), std::string::npos) << why;
    // Shows that writes still work while the folder is in place, and leaves the level 2 text that
    // is looked for after the move.
    EXPECT_TRUE(cbx::writeFileAtomically(data / "prefs.txt", "i level 2\n"));

    // The folder moved away and another put in its place: a second game may take the new one,
    // and this one no longer writes there.
    fs::rename(data, dir.path() / "moved");
    fs::create_directory(data);
    auto second = cbx::DataFolderLock::acquire(data, why);
    EXPECT_TRUE(second) << why;
    // Refused even though second holds the new folder in this same process: the path no longer
    // leads to the folder that was locked first.
    EXPECT_FALSE(cbx::writeFileAtomically(data / "prefs.txt", "i level 3\n"));
    EXPECT_EQ(errno, ESTALE);
    EXPECT_FALSE(cbx::appendToFile(data / "analytics.jsonl", "{}\n"));
    EXPECT_EQ(errno, ESTALE);
    EXPECT_NE(cbx::describeError(ESTALE).find("moved or replaced"), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "prefs.txt"));
    // The level 3 text reached neither place: the new folder has no prefs.txt and the moved one
    // keeps its old text.
    EXPECT_EQ(readFile(dir.path() / "moved" / "prefs.txt"), "i level 2\n");
}

TEST(SafeFolder, RefusesALinkAndWritesOnlyInsideTheFolderItOpened) {
    TempDir dir;
    const fs::path target = dir.path() / "target";
    fs::create_directory(target);
    fs::create_directory_symlink(target, dir.path() / "link");
    writeFile(dir.path() / "file", "x");
    // Cleared so that a value left by an earlier call cannot pass for the ELOOP expected below.
    errno = 0;
    EXPECT_FALSE(cbx::SafeFolder::open(dir.path() / "link", true));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(cbx::SafeFolder::open(dir.path() / "file", true));
    EXPECT_EQ(errno, ENOTDIR);

    // The replays folder does not exist yet, so this open also has to create it.
    auto folder = cbx::SafeFolder::open(dir.path() / "replays", true);
    ASSERT_TRUE(folder) << std::strerror(errno);
    ASSERT_TRUE(folder->replace("latest.replay", "one\n"));
    // Swapped for a link after it was opened: the writes still land in the folder opened.
    fs::rename(dir.path() / "replays", dir.path() / "opened");
    fs::create_directory_symlink(target, dir.path() / "replays");
    // The rename has to come before the next replace, which would otherwise overwrite the first
    // text before it was kept as previous.replay.
    ASSERT_TRUE(folder->rename("latest.replay", "previous.replay"));
    ASSERT_TRUE(folder->replace("latest.replay", "two\n"));
    // The path replays now leads to target, so a write that looked the path up again would have
    // left a file here.
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(readFile(dir.path() / "opened" / "previous.replay"), "one\n");
    EXPECT_EQ(readFile(dir.path() / "opened" / "latest.replay"), "two\n");

    fs::create_symlink(target, dir.path() / "opened" / "planted");
    EXPECT_FALSE(folder->replace("planted", "x"));
    EXPECT_EQ(errno, ELOOP);
    std::string temp;
    // Returns an open descriptor, which the caller has to close, and puts the new file's name in
    // temp. Closing does not remove the file, so it stands in for one left by an interrupted
    // write.
    const int fd = folder->createTemp("latest.replay", temp);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(folder->has(temp));
    folder->removeStaleTemps("latest.replay");
    EXPECT_FALSE(folder->has(temp));
    EXPECT_TRUE(folder->has("latest.replay"));
}

} // namespace
