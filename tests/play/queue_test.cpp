// The check list as a queue: hole filling, single entries, destroyed entries, and the one
// whole-board check per landing.
#include "tests/play/PlayFixture.h"

namespace play_test {
namespace {

class Queue : public PlayFixture {};

TEST_F(Queue, AddingFillsTheLowestHoleAndNeverTwice) {
    auto a = put(0, one(0, 1));
    auto b = put(10, one(1, 1));
    auto c = put(19, one(2, 1));
    auto& list = game().checkList;
    list[0] = a;
    list[2] = b;
    game().addToCheckList(c);
    EXPECT_TRUE(list[1] == c);
    game().addToCheckList(b);
    EXPECT_TRUE(game().same);
    EXPECT_TRUE(list[0] == a && list[1] == c && list[2] == b);
    EXPECT_FALSE(list[3]);
    game().removeFromCheckList(a);
    game().removeFromCheckList(a); // not queued any more: nothing changes
    EXPECT_FALSE(list[0]);
    EXPECT_TRUE(list[1] == c);
}

TEST_F(Queue, ADestroyedEntryIsSkipped) {
    auto a = put(0, one(0, 1));
    auto b = put(10, one(1, 1));
    game().checkList[0] = a;
    game().checkList[1] = b;
    cs(a).containerDestroy();
    frame();
    newLog();
    game().checkTheCheckList();
    auto lines = newLog();
    EXPECT_EQ(countOf(lines, "importance sont say 0 PUT 10"), 1);
    EXPECT_TRUE(game().checkingActive);
    EXPECT_FALSE(game().checkList[1]);
}

TEST_F(Queue, BusyQueueOnlyCounts) {
    auto a = put(0, one(0, 1));
    game().checkingActive = true;
    game().checkList[3] = a;
    game().checkTheCheckList();
    EXPECT_TRUE(game().checkList[3] == a);
    EXPECT_EQ(game().emptyCounter, static_cast<int>(game().checkList.size()) - 1);
}

TEST_F(Queue, OneWholeBoardCheckPerLandingAndOnlyPlacedContainers) {
    put(0, one(0, 2));
    put(10, one(1, 2));
    newLog();
    std::string error;
    ASSERT_TRUE(cbx::scene::dragDock(engine, 0, 19, step, &error)) << error;
    settle();
    auto lines = newLog();
    EXPECT_EQ(countOf(lines, "CHECK ALL"), 1);
    // Three placed containers examined at the landing's queueing (1) and the whole-board
    // check (3); the dock containers never.
    int examinations = 0;
    for (const auto& line : lines)
        if (line.rfind("importance sont say ", 0) == 0)
            ++examinations;
    EXPECT_EQ(examinations, 4);
    EXPECT_FALSE(game().newPut);
    EXPECT_TRUE(game().checkAllActive);
    game().checkTheCheckList(); // empty list, nothing landed since: at rest
    game().checkAllOnScene();   // already done since the landing: nothing
    EXPECT_EQ(countOf(newLog(), "CHECK ALL"), 0);
    expectSound();
}

} // namespace
} // namespace play_test

namespace play_test {
namespace {

// A container that bursts in the very frame another examination ends must not be examined:
// its routine would end with it and leave checkingActive set for the rest of the level.
TEST_F(Queue, AContainerDestroyedThisFrameIsNeverExamined) {
    auto a = put(0, one(0, 1));
    auto b = put(10, one(1, 1));
    game().checkList[0] = a;
    cs(a).containerDestroy(); // still in the scene until the end of the frame
    game().checkTheCheckList();
    EXPECT_FALSE(game().checkingActive);
    game().checkList[1] = b;
    game().checkTheCheckList();
    EXPECT_TRUE(game().checkingActive);
    EXPECT_FALSE(cs(b).onCheck && cs(a).onCheck);
    settle();
    EXPECT_FALSE(game().checkingActive);
}

} // namespace
} // namespace play_test
