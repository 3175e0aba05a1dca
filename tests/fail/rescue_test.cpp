// The rescue: the dock is cleared, two placed containers are taken away by propellers and three
// rescue containers come, two of them made to complete a neighbour.
#include "tests/fail/FailFixture.h"

using cbx::game::ballScript;

namespace fail_test {
namespace {

// These tests build a level 6 board and dock, trigger the rescue through one of the game's own
// methods, step frames, and count what is left. The helpers tell rescue containers apart by their
// name, then check the dock they belong to and the balls they hold. The full run goes through
// levelFailContinueWithCoin and rwFailContinue, while failAround1Set, randomContainerPick and
// specialContainerSummon are also called directly to pin down single steps. The colour and count a
// neighbour lacks pass through failContColor1 and failContColor1Count, which keep their values
// between rescues.
class Rescue : public FailFixture {
  protected:
    // Rescue containers carry no name of their own.
    std::vector<cbx::ObjectRef> rescueContainers() {
        std::vector<cbx::ObjectRef> result;
        for (const auto& ref : containers(false))
            if (ref->name == "container")
                result.push_back(ref);
        return result;
    }
    // Counts slots whose ball has this colour, skipping empty ones. When the result equals
    // ballsAtAll, the container holds no other colour.
    static int balls(const cbx::ObjectRef& ref, int colour) {
        int n = 0;
        for (const auto& slot : cs(ref).balls)
            if (auto* ball = slot.get<ballScript>())
                n += ball->ballColor == colour ? 1 : 0;
        return n;
    }
    static int ballsAtAll(const cbx::ObjectRef& ref) {
        int n = 0;
        for (const auto& slot : cs(ref).balls)
            n += slot ? 1 : 0;
        return n;
    }
    bool atDock(const cbx::ObjectRef& ref, int dock) {
        // Compares the stored firstPlace with the dock's position, so the object's current
        // position plays no part.
        return cbx::arrived(cs(ref).firstPlace, game().contFirstPlace[dock]);
    }
};

struct NeighbourCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Contents> neighbours; // on cells 4, 6 (and 2): all touch cell 5
    // Colour and count expected both in the game's fields and in the container that is made.
    int colour;
    int count;
};
// Names the case in the test list instead of its bytes, which hold pointers.
void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class RescueColour : public Rescue, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(RescueColour, TheRescueContainerHoldsWhatTheNeighbourLacks) {
    const NeighbourCase c = GetParam();
    startLevel(kLevel6);
    // Start values that no usable neighbour produces here, so the last case can tell "left alone"
    // from "set again".
    game().failContColor1 = 3; // left from an earlier rescue
    game().failContColor1Count = 2;
    auto chosen = put(5, one(0, 2));
    // Contents go on these cells in order, so a case may list three neighbours at most.
    const int cells[] = {4, 6, 1};
    for (std::size_t i = 0; i < c.neighbours.size(); ++i)
        put(cells[i], c.neighbours[i]);
    frame();
    cs(chosen).failAround1Set();
    EXPECT_EQ(game().failContColor1, c.colour);
    EXPECT_EQ(game().failContColor1Count, c.count);
    // The colour and count are set within the call itself, but the container is looked up only
    // after another frame.
    frame();
    auto made = rescueContainers();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(atDock(made[0], 0));
    EXPECT_EQ(balls(made[0], c.colour), c.count);
    EXPECT_EQ(ballsAtAll(made[0]), c.count);
}

// The count is what the neighbour lacks to reach nine of one colour. Four of colour 2 give 9 - 4 =
// 5; with none of the first colour, six of colour 3 give 9 - 6 = 3. In the third case cell 4 has
// nothing to complete, so cell 6 with five of colour 1 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, RescueColour,
    ::testing::Values(
        NeighbourCase{"FirstColourFourGivesFive", {two(2, 4, 1, 3)}, 2, 5},
        NeighbourCase{"NoFirstColourSixOfTheSecondGivesThree", {two(1, 0, 3, 6)}, 3, 3},
        // An emptied container waiting for removal is passed over.
        NeighbourCase{"AnEmptyNeighbourIsPassedOver", {two(0, 0, 999, 0), one(1, 5)}, 1, 4},
        NeighbourCase{"NoUsableNeighbourKeepsTheLastRescue", {two(0, 0, 999, 0)}, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The test hook that lays out the dock's contents is for the dock groups only: a rescue
// container made while contents are still queued keeps what the rescue gave it.
TEST_F(Rescue, TheDockHookLeavesTheRescueContainersAlone) {
    startLevel(kLevel6);
    cbx::scene::addDockContents(*engine, std::vector<Contents>(6, one(7, 1)));
    frame(2); // the first group takes three of them
    game().failContColor1 = 3;
    game().failContColor1Count = 2;
    game().specialContainerSummon1();
    frame(3);
    auto made = rescueContainers();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(balls(made[0], 3), 2);
    EXPECT_EQ(ballsAtAll(made[0]), 2);
}

class RescueRun : public Rescue, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(RescueRun, TakesTwoDifferentContainersAndBringsThreeRescueContainers) {
    startLevel(kLevel6, 200.0f, 2, GetParam());
    failLevel6();
    // These references are kept across the continue, so they can show that the old dock containers
    // themselves are gone.
    const auto docked = containers(false);
    ASSERT_EQ(docked.size(), 3u);
    // Drops the lines logged so far, so that the counts below cover the rescue alone.
    newLog();
    game().levelFailContinueWithCoin();
    // The count falls to zero within the call, while the containers are checked after the next
    // frame.
    EXPECT_EQ(game().contCount, 0);
    EXPECT_TRUE(game().propellerActive);
    frame();
    for (const auto& d : docked)
        EXPECT_FALSE(d) << "a dock container stayed";
    EXPECT_EQ(containers(true).size(), 16u);

    runFor(1.0);
    auto log = newLog();
    EXPECT_EQ(countOf(log, "propeller 1"), 1);
    EXPECT_EQ(countOf(log, "propeller 2"), 1);
    EXPECT_GE(countOf(log, "RANDOM LLOP"), 1);
    // The line continues after this prefix, so it is matched by its start and not as a whole.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("first rand ", 0) == 0; }),
              1);
    ASSERT_EQ(rescueContainers().size(), 1u);
    EXPECT_EQ(propellers().size(), 1u);

    runFor(0.5);
    EXPECT_EQ(countOf(newLog(), "second rand"), 1);
    auto made = rescueContainers();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(game().contCount, 3);
    // Every board container holds three balls of one colour, so each of the first two rescue
    // containers brings the six its neighbour lacks.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(atDock(made[i], i));
        EXPECT_EQ(ballsAtAll(made[i]), 6);
        EXPECT_EQ(cs(made[i]).secondColor, 999);
    }
    EXPECT_TRUE(atDock(made[2], 2));
    // The third container is not tied to a neighbour, so only ranges hold for every seed: a colour
    // from 0 to 4 and three to seven balls, all of that colour.
    EXPECT_GE(cs(made[2]).firstColor, 0);
    EXPECT_LE(cs(made[2]).firstColor, 4);
    EXPECT_GE(ballsAtAll(made[2]), 3);
    EXPECT_LE(ballsAtAll(made[2]), 7);
    EXPECT_EQ(balls(made[2], cs(made[2]).firstColor), ballsAtAll(made[2]));

    runFor(6.0);
    EXPECT_TRUE(propellers().empty());
    EXPECT_FALSE(game().propellerActive);
    // Two different containers went, and their cells are free.
    EXPECT_EQ(containers(true).size(), 14u);
    // Picking one container twice would leave 15 containers and one free cell instead of 14 and
    // two.
    int freeCells = 0;
    for (int c : kLevel6Free)
        freeCells += cellAt(c).empty ? 1 : 0;
    EXPECT_EQ(freeCells, 2);
}

// The seed decides which containers are drawn, and the expectations must hold whatever it picks.
INSTANTIATE_TEST_SUITE_P(Seeds, RescueRun, ::testing::Values(1u, 2u, 3u, 4u, 5u));

class ThinBoard : public Rescue, public ::testing::WithParamInterface<int> {};

// A revive reward that arrives while the level is still being played.
TEST_P(ThinBoard, ARescueWithFewerThanTwoPlacedContainersStillDelivers) {
    const int placed = GetParam();
    startLevel(kLevel6);
    if (placed > 0)
        putQuiet({5});
    game().rwFailContinue();
    runFor(1.6);
    EXPECT_EQ(rescueContainers().size(), 3u);
    EXPECT_EQ(game().contCount, 3);
    runFor(5.0);
    EXPECT_TRUE(propellers().empty());
    // A propeller with nothing to carry must still finish, or this flag would stay set.
    EXPECT_FALSE(game().propellerActive);
    EXPECT_TRUE(containers(true).empty());
    EXPECT_TRUE(cellAt(5).empty);
}

INSTANTIATE_TEST_SUITE_P(Placed, ThinBoard, ::testing::Values(0, 1));

TEST_F(Rescue, ThePickNeverDrawsWhenNoSlotCanBeChosen) {
    startLevel(kLevel6);
    // A copy of the generator's state. If the picks below draw nothing, a copy and the engine's
    // generator still give the same next number.
    const cbx::Random before = engine->random();
    EXPECT_EQ(game().randomContainerPick(-1, true), -1);
    putQuiet({5});
    game().failListRefill();
    // The only entry is index 0, which the first argument rules out. Passing -1 rules out nothing,
    // so the last call returns 0.
    EXPECT_EQ(game().randomContainerPick(0, true), -1);
    cbx::Random copy = before;
    EXPECT_EQ(copy.next(), engine->random().next()) << "the pick drew numbers";
    EXPECT_EQ(countOf(newLog(), "RANDOM LLOP"), 0);
    EXPECT_EQ(game().randomContainerPick(-1, true), 0);
}

TEST_F(Rescue, ClearingTheDockGivesBackACellThatWasBeingEntered) {
    startLevel(kLevel6);
    quietDock(3);
    std::string error;
    cbx::ObjectRef going = cbx::scene::dockContainer(*engine, 0);
    ASSERT_TRUE(cbx::scene::dragDock(
        *engine, 0, 5, [this] { frame(); }, &error))
        << error;
    ASSERT_TRUE(cs(going).moveToBoxPlace);
    EXPECT_FALSE(cellAt(5).empty);
    game().specialContainerSummon();
    frame();
    EXPECT_FALSE(going);
    EXPECT_TRUE(cellAt(5).empty);
}

} // namespace
} // namespace fail_test
