// Two writers on one preference file (what two games on one folder did before the folder lock):
// each write has a temporary file of its own, so a reader only ever sees a whole file of one
// writer or the other, never a mix.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kReads = 4000;

TEST(SharedFolder, TwoWritersNeverLeaveATornFile) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "prefs.txt";
    ASSERT_TRUE(cbx::writeFileAtomically(file, "i writer 0\n"));
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // Lines of different lengths per writer, so that a mix of the two shows.
            const std::string text =
                w == 0 ? "i writer 1\nf coin 200\n" : "i level 12345\ni writer 2\ni propeller 7\n";
            for (;;)
                if (!cbx::writeFileAtomically(file, text))
                    ::_exit(3);
        }
    }
    int torn = 0, missing = 0;
    std::map<std::string, cbx::MemoryPrefStore::Value> values;
    for (int i = 0; i < kReads; ++i) {
        const cbx::FileRead read = cbx::readRegularFile(file, 4096);
        if (read.status != cbx::ReadStatus::Read) {
            ++missing;
            continue;
        }
        torn += cbx::FilePrefStore::parse(read.text, values) ? 0 : 1;
    }
    for (pid_t writer : writers) {
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "a writer stopped on its own, status " << status;
    }
    EXPECT_EQ(torn, 0) << "of " << kReads << " reads";
    EXPECT_EQ(missing, 0) << "the file is always there: a rename replaces it in one step";
}

} // namespace
