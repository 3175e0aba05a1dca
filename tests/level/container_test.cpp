/*
 * Checks how a container gets its balls when it starts, and that the level box table only asks for
 * legal fillings. A container is cloned, its fields are set, and the next frame runs its start,
 * which picks one of three ways: random, from given colours, or as a box already on the board.
 * Fields set after that frame come too late to steer the filling. The random way also reads and
 * raises the level's ball count, which decides how many colours are in play, so the tests set or
 * note that count before they clone.
 */
#include <map>
#include <set>

#include "Assets/ballScript.h"
#include "scene/Progress.h"
#include "scene/SceneParts.h"
#include "tests/level/LevelFixture.h"

using cbx::game::ballScript;
using cbx::game::containerScript;
using cbx::game::gameControllerScript;
using cbx::game::levelControllerScript;

namespace {

// A dock container cloned from the scene's template far from the board, filled in its start.
containerScript& cloneRandomContainer(cbx::Engine& engine, gameControllerScript& g) {
    // The spot is well away from the board, so the clone does not mix with the cells and docks.
    cbx::ObjectRef clone = engine.instantiate(g.containerPref, {30.0f, 0.44f, -30.0f});
    // The clone is filled during this frame; before it the colour fields are not yet worked out.
    engine.frame(1.0 / 60.0);
    return *clone.get<containerScript>();
}

TEST_F(LevelTest, ExtraColoursStartAboveNinetyOneHundredTwentyAndOneEighty) {
    struct Case {
        std::int32_t ballCount;
        std::int32_t level;
        std::int32_t colorLimit;
        std::int32_t colorLimitAdd;
    };
    startLevel(2);
    // The limits are strict: 90 balls add no colour and 91 add one, 120 still one and 121 two, 180
    // still two and 181 three. At level 4 the base is 5, so 181 balls give 5 + 3 = 8 colours.
    for (Case c : {Case{0, 2, 4, 0}, Case{90, 2, 4, 0}, Case{91, 2, 4, 1}, Case{120, 2, 4, 1},
                   Case{121, 2, 4, 2}, Case{180, 2, 4, 2}, Case{181, 2, 4, 3}, Case{0, 4, 5, 0},
                   Case{181, 4, 5, 3}}) {
        SCOPED_TRACE(testing::Message() << "balls " << c.ballCount << " level " << c.level);
        prefs->setInt("level", c.level);
        cbx::scene::markAllIntroduced(*prefs);
        // Set anew for each case, because the random filling of the previous clone has added its
        // own balls to the count.
        layout().ballCount = c.ballCount;
        auto& cont = cloneRandomContainer(*engine, game());
        EXPECT_EQ(cont.colorLimit, c.colorLimit);
        EXPECT_EQ(cont.colorLimitAdd, c.colorLimitAdd);
    }
}

TEST_F(LevelTest, RandomFillingStaysInItsRangesAndIsNeverFull) {
    startLevel(4);
    std::set<int> counts, firstRuns, secondRuns;
    std::set<int> colours;
    for (int n = 0; n < 400; ++n) {
        // Odd rounds use 0 and even rounds 200, so both the smallest and the largest colour range
        // are drawn from.
        layout().ballCount = n % 2 ? 0 : 200; // 5 colours, then 8
        const int before = layout().ballCount;
        auto& c = cloneRandomContainer(*engine, game());
        const int colourCount = c.colorLimit + c.colorLimitAdd;
        ASSERT_NE(c.ballSelection, c.ballSelection2);
        ASSERT_GE(c.ballSelection, 0);
        ASSERT_LT(c.ballSelection, colourCount);
        ASSERT_LT(c.ballSelection2, colourCount);
        ASSERT_GE(c.ballSummonCount, 3);
        ASSERT_LE(c.ballSummonCount, 8);
        ASSERT_GE(c.ballSummonCount2, 0);
        ASSERT_LT(c.ballSummonCount2, c.ballSummonCount);
        counts.insert(c.ballSummonCount);

        // The second count is cut out of the first: with 5 drawn and a second count of 2, the
        // first run is 3 long.
        const int firstRun = c.ballSummonCount - c.ballSummonCount2;
        firstRuns.insert(firstRun);
        EXPECT_EQ(c.firstColor, c.ballSelection);
        EXPECT_EQ(c.firstColorCount, firstRun);
        // The second run is either placed whole or left out whole, so the container can hold fewer
        // balls than the drawn count.
        ASSERT_TRUE(c.secondColorCount == 0 || c.secondColorCount == c.ballSummonCount2);
        secondRuns.insert(c.secondColorCount);
        if (c.secondColorCount == 0) {
            EXPECT_EQ(c.secondColor, 999);
        } else {
            EXPECT_EQ(c.secondColor, c.ballSelection2);
        }
        const int total = c.firstColorCount + c.secondColorCount;
        // The smallest filling is a draw of 3 with a second count of 2 whose second run is left
        // out: one ball.
        ASSERT_GE(total, 1);
        ASSERT_LE(total, 8);
        // Random fillings feed the running count that later clones read their colour limit from.
        EXPECT_EQ(layout().ballCount, before + total);
        // two runs from slot 0, the rest empty
        const auto s = slots(c);
        // For example, a first run of 3 and a second of 2 must give slots 0 to 2 the first colour,
        // slots 3 and 4 the second, and slots 5 to 8 a -1.
        for (int i = 0; i < 9; ++i) {
            const int want =
                i < c.firstColorCount ? c.firstColor : (i < total ? c.secondColor : -1);
            ASSERT_EQ(s[static_cast<std::size_t>(i)], want) << "slot " << i;
            if (want >= 0)
                colours.insert(want);
        }
        // the inner body shows the colour's material
        auto* ball = c.balls[0].get<ballScript>();
        EXPECT_EQ(ball->ballInside.get<cbx::MeshRenderer>()->material,
                  cbx::scene::ballMaterials()[static_cast<std::size_t>(c.firstColor)]);
        EXPECT_EQ(ball->object().parent(), &c.object());
        // Removed each round so that 400 clones do not pile up on the same spot.
        engine->destroy(c.objectRef());
    }
    // With this many rounds every possible count and colour should turn up at least once; a value
    // that never appears points to a range cut short.
    EXPECT_EQ(counts, (std::set<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(*firstRuns.begin(), 1);
    EXPECT_EQ(*firstRuns.rbegin(), 8);
    EXPECT_TRUE(secondRuns.count(0));
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(LevelTest, BallsSitAtTheirSlotAnchors) {
    startLevel(2);
    auto& c = cloneRandomContainer(*engine, game());
    for (int i = 0; i < c.firstColorCount + c.secondColorCount; ++i)
        EXPECT_EQ(c.balls[static_cast<std::size_t>(i)]->position(),
                  c.ballPlaces[static_cast<std::size_t>(i)]->position());
}

TEST_F(LevelTest, StartOnBoardContainersFillFromTheSceneAndAreRecorded) {
    startLevel(2);
    auto& g = game();
    std::vector<cbx::scene::StartContainer> level2;
    for (const auto& e : cbx::scene::levelBoxTable())
        if (e.level == 2)
            level2.push_back(e);
    // Comes in creation order, and the loop below pairs it by index with the table rows, so boxes
    // must be made in table order.
    const auto placed = placedContainers();
    ASSERT_EQ(placed.size(), level2.size());
    int recorded = 0;
    // A filled entry of the list converts to true, an empty one to false, so the sum is the number
    // of containers recorded.
    for (const auto& slot : g.failCheckList)
        recorded += static_cast<bool>(slot);
    EXPECT_EQ(recorded, static_cast<int>(level2.size()));
    for (std::size_t k = 0; k < level2.size(); ++k) {
        const auto& e = level2[k];
        SCOPED_TRACE(e.cell);
        auto* c = placed[k]->get<containerScript>();
        EXPECT_TRUE(c->placed);
        EXPECT_FALSE(c->active);
        EXPECT_FALSE(cell(e.cell).empty);
        EXPECT_EQ(c->selectedBoxPlace, layout().places[static_cast<std::size_t>(e.cell)]);
        EXPECT_EQ(c->firstColorCount, e.firstCount);
        EXPECT_EQ(c->secondColor, e.secondColor);
        std::vector<int> want(9, -1);
        // Both runs lie next to each other from slot 0: the first firstCount slots take the first
        // colour, the next secondCount the second, and the rest stay -1.
        for (int i = 0; i < e.firstCount + e.secondCount; ++i)
            want[static_cast<std::size_t>(i)] = i < e.firstCount ? e.firstColor : e.secondColor;
        EXPECT_EQ(slots(*c), want);
        EXPECT_EQ(g.failCheckList[k], placed[k]->ref());
    }
    // only the random dock fillings count balls
    int dockBalls = 0;
    // Containers that are not placed are the ones at the docks; the placed boxes must not have
    // added to the count.
    for (cbx::Object* o : containers())
        if (!o->get<containerScript>()->placed)
            dockBalls += o->get<containerScript>()->firstColorCount +
                         o->get<containerScript>()->secondColorCount;
    EXPECT_EQ(layout().ballCount, dockBalls);
}

TEST_F(LevelTest, StartOnBoardWithOnlyASecondColourTakesTheLowSlots) {
    startLevel(2);
    auto& g = game();
    // Built as a level box container would be, then started.
    cbx::ObjectRef made = engine->instantiate(g.containerPref, cbx::scene::cellPosition(0));
    auto* c = made.get<containerScript>();
    // These fields have to be set before the frame below, which reads them to choose the filling.
    c->startOnScene = true;
    c->selectedBoxPlace = layout().places[0];
    c->firstColor = 1;
    // Colour 1 has a count of 0, so it must not show up, and the second run begins at slot 0
    // instead of after a gap.
    c->firstColorCount = 0;
    c->secondColor = 2;
    c->secondColorCount = 3;
    engine->frame(1.0 / 60.0);
    EXPECT_EQ(slots(*c), (std::vector<int>{2, 2, 2, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(c->placed);
    EXPECT_FALSE(cell(0).empty);
    EXPECT_NE(std::find(g.failCheckList.begin(), g.failCheckList.end(), made),
              g.failCheckList.end());
}

TEST_F(LevelTest, FailSpecialFillingUsesTheGivenColourOnly) {
    startLevel(2);
    cbx::ObjectRef made = engine->instantiate(game().containerPref, {30.0f, 0.44f, -30.0f});
    auto* c = made.get<containerScript>();
    // Turns off the drawing, so the given colour and counts are used as they stand.
    c->random = false;
    c->firstColor = 3;
    c->firstColorCount = 6;
    c->secondColor = 999;
    c->secondColorCount = 0;
    const int before = layout().ballCount;
    engine->frame(1.0 / 60.0);
    EXPECT_EQ(slots(*c), (std::vector<int>{3, 3, 3, 3, 3, 3, -1, -1, -1}));
    // A given filling leaves the running count alone, so it does not bring extra colours nearer.
    EXPECT_EQ(layout().ballCount, before);
    EXPECT_FALSE(c->placed);
}

TEST_F(LevelTest, ColourRecountFollowsTheSlots) {
    startLevel(2);
    cbx::ObjectRef made = engine->instantiate(game().containerPref, {30.0f, 0.44f, -30.0f});
    auto* c = made.get<containerScript>();
    c->random = false;
    // Starts the container without balls, so the slots hold just what is put in below.
    c->firstColorCount = 0;
    engine->frame(1.0 / 60.0);
    // 4 4 1 1 4 _: the stray 4 after the second run is not counted
    c->makeBall(0, 4);
    c->makeBall(1, 4);
    c->makeBall(2, 1);
    c->makeBall(3, 1);
    c->makeBall(4, 4);
    // Slots 0 and 1 form the first run and slots 2 and 3 the second, which makes 4 counted balls
    // out of 5.
    c->colorCountCheck();
    EXPECT_EQ(c->firstColor, 4);
    EXPECT_EQ(c->firstColorCount, 2);
    EXPECT_EQ(c->secondColor, 1);
    EXPECT_EQ(c->secondColorCount, 2);

    cbx::ObjectRef empty = engine->instantiate(game().containerPref, {30.0f, 0.44f, -33.0f});
    auto* e = empty.get<containerScript>();
    e->random = false;
    e->firstColor = 6;
    e->firstColorCount = 0;
    engine->frame(1.0 / 60.0);
    e->colorCountCheck();
    EXPECT_EQ(e->firstColor, 6); // keeps its old colour with a count of 0
    EXPECT_EQ(e->firstColorCount, 0);
    // 999 goes with a second count of 0 and means that there is no second colour.
    EXPECT_EQ(e->secondColor, 999);
}

TEST(LevelBoxes, EveryBoxIsAFairStartOnFreeCells) {
    std::map<int, std::vector<cbx::scene::StartContainer>> byLevel;
    for (const auto& e : cbx::scene::levelBoxTable())
        byLevel[e.level].push_back(e);
    // Together with the list below this pins the set of levels: nine in the table and nine named,
    // each with at least three boxes. A level missing from the table would give an empty list and
    // fail the lower bound.
    EXPECT_EQ(byLevel.size(), 9u);
    for (int level : {2, 3, 4, 5, 7, 8, 10, 11, 14}) {
        SCOPED_TRACE(level);
        const auto& entries = byLevel[level];
        EXPECT_GE(entries.size(), 3u);
        EXPECT_LE(entries.size(), 6u);
        const auto& row = levelControllerScript::layoutFor(level);
        // Gathers the cells a box may not stand on: those locked behind an ad, those removed, and
        // those locked behind a score.
        std::set<int> closed(row.adLocks.begin(), row.adLocks.end());
        closed.insert(row.removed.begin(), row.removed.end());
        for (const auto& lock : row.scoreLocks)
            closed.insert(lock.cell);
        // The same base as in random filling, four colours below level 4 and five from there on,
        // before any extra colour is added.
        const int colours = level >= 4 ? 5 : 4;
        std::set<int> used;
        for (const auto& e : entries) {
            SCOPED_TRACE(e.cell);
            // The set's insert reports false for a cell that is already in it.
            EXPECT_TRUE(used.insert(e.cell).second) << "two containers on one cell";
            EXPECT_EQ(closed.count(e.cell), 0u) << "cell not free in this level";
            EXPECT_GE(e.firstColor, 0);
            EXPECT_LT(e.firstColor, colours);
            EXPECT_GE(e.firstCount, 1);
            // At most 8 of the 9 slots, so a box leaves at least one slot free at the start.
            EXPECT_LE(e.firstCount + e.secondCount, 8);
            if (e.secondCount == 0) {
                EXPECT_EQ(e.secondColor, 999);
            } else {
                EXPECT_LT(e.secondColor, colours);
                EXPECT_NE(e.secondColor, e.firstColor);
            }
        }
    }
}

} // namespace
