// A full-screen card (an advertisement, the purchase card) stands the level still: a fail check
// that is running when it comes up neither runs out nor decides behind it, and goes on once it
// is gone; the card's own countdown runs meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScriptRun.h"

namespace {

using testsupport::runLocalScript;

// Level 12: no container at the start, cells 0 and 3 score-locked, 16 and 19 behind an
// advertisement; its sixteen usable cells filled with containers that leave each other alone,
// which starts a fail check.
std::string fullLevel12() {
    std::string script = "prefs level=12 coin=0\nstart\nwait 1\n";
    for (int c : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18})
        script += "debug-put " + std::to_string(c) + " " + std::to_string((c / 4) % 2 * 2 + c % 2) +
                  ":3\n";
    return script + "wait 1\n";
}

struct CardCase {
    const char* name;
    const char* open;     // lines that bring the card up 1 s into the 3 s check
    const char* window;   // the dump's window key of the card
    const char* close;    // lines that take it down
    bool failsAfterwards; // the check, resumed, still finds the board full
};

class CardClock : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardClock, TheLevelStandsStillUnderTheCard) {
    const CardCase& c = GetParam();
    const testsupport::ScriptRun run = runLocalScript(
        fullLevel12() + c.open + "dump\nwait 6\ndump\n" + c.close + "dump\nwait 2.5\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    const auto& up = run.dumps[0];
    const auto& later = run.dumps[1];
    EXPECT_EQ(up["windows"][c.window], true);
    EXPECT_EQ(later["windows"][c.window], true) << "six seconds are more than the card lasts";
    EXPECT_EQ(later["time"], up["time"]) << "game time ran on under the card";
    EXPECT_GT(later["frame"].get<int>(), up["frame"].get<int>());
    EXPECT_EQ(later["failed"], false) << "the level failed behind the card";
    EXPECT_EQ(later["containers"], up["containers"]);
    EXPECT_EQ(run.dumps[2]["windows"][c.window], false);
    EXPECT_EQ(run.dumps[2]["failed"], false);
    EXPECT_EQ(run.dumps[3]["failed"], c.failsAfterwards);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardClock,
    ::testing::Values(
        // The watched advertisement opens cell 16, so the check that resumes finds room.
        CardCase{"RewardedAdvertisement", "tap-cell 16\n", "adCard", "press ad-close\nwait 0.1\n",
                 false},
        CardCase{"PurchaseCard", "press shop-open\nwait 0.5\npress buy-500\n", "storeCard",
                 "store cancel\npress shop-close\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
