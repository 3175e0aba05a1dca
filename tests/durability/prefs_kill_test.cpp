// The preference store survives being killed at any point of a write: after each of 1000
// kills the file reads as a complete state, the counter the child last reported as written
// (or the one it was writing), and the key written before the children started is still there.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "platform/engine/Prefs.h"
#include "tests/durability/KillHarness.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kKills = 1000;

TEST(PrefsKill, EveryKillLeavesTheLastReportedOrTheNextState) {
    const testsupport::TempDir dir("colorbox-prefs-kill");
    const auto file = dir.path() / "prefs.txt";
    {
        cbx::FilePrefStore store(file);
        store.setInt("level", 7);
        store.setInt("counter", 0);
    }
    durability::KillHarness harness(20240601);
    std::int64_t last = 0;
    int torn = 0; // kills that left a write half done (a temporary file behind)
    for (int kill = 0; kill < kKills; ++kill) {
        auto outcome = harness.killOnce([&](const durability::Report& report) {
            std::string warning;
            cbx::FilePrefStore store(file, [&](const std::string& w) { warning = w; });
            if (!warning.empty())
                ::_exit(4); // the parent sees no report and fails on the read below
            for (std::int32_t n = store.getInt("counter") + 1;; ++n) {
                store.setInt("counter", n);
                report(n);
            }
        });
        if (!outcome.reported.empty()) {
            // Each child starts from what it read: the reports continue the count.
            ASSERT_GE(outcome.reported.front(), last + 1) << "kill " << kill;
            last = outcome.reported.back();
        }
        torn += durability::takeLeftTemps(dir.path(), "prefs.txt") ? 1 : 0;

        std::string warning;
        cbx::FilePrefStore read(file, [&](const std::string& w) { warning = w; });
        ASSERT_TRUE(warning.empty()) << "kill " << kill << ": " << warning;
        ASSERT_EQ(read.getInt("level"), 7) << "kill " << kill << ": an untouched key was lost";
        const std::int64_t counter = read.getInt("counter");
        ASSERT_GE(counter, last) << "kill " << kill << ": a write reported done was lost";
        ASSERT_LE(counter, last + 1) << "kill " << kill << ": a state never written";
        last = counter;
    }
    // The kills must have landed inside writes too, not only between them.
    std::cout << torn << " of " << kKills << " kills left a write half done\n";
    EXPECT_GT(torn, 0);
}

} // namespace
