/*
 * Checks which cells each level's layout opens, locks or removes, and how score, unlock calls and
 * taps change them. A test starts a level through the fixture, reads the usable count and the
 * cells' flags, and in the score tests adds points with barNtextSet and reads them again. The
 * points add up over the calls of one test, so the order of those calls matters. The helper
 * state() boils a cell's flags down to one word, which lets a check name the expected state.
 */
#include <algorithm>
#include <set>

#include "scene/SceneParts.h"
#include "tests/level/LevelFixture.h"

using cbx::game::boxPlaceScript;

namespace {

// The order of the tests decides the word: lockedFull wins over locked, and locked over empty. A
// locked cell therefore reads "score" or "ad" whatever its empty flag says, and rwLocked matters
// only while locked is set.
std::string state(const boxPlaceScript& c) {
    if (c.lockedFull)
        return "removed";
    if (c.locked)
        return c.rwLocked ? "ad" : "score";
    return c.empty ? "free" : "taken";
}

// A null reference gives false just like an inactive object or one under an inactive parent, so a
// false result does not tell these apart.
bool shown(const cbx::ObjectRef& ref) { return ref && ref->activeInHierarchy(); }

// Four of the twenty cells start locked, which leaves 16 usable; two open at 50 points and two at
// 100.
TEST_F(LevelTest, LevelThreeOpensItsCornersAtFiftyAndHundred) {
    startLevel(3);
    auto& g = game();
    EXPECT_EQ(g.target, 120);
    EXPECT_EQ(g.unlockedPlacesCount, 16);
    const std::pair<int, int> locks[] = {{0, 100}, {3, 50}, {16, 50}, {19, 100}};
    for (auto [index, score] : locks) {
        SCOPED_TRACE(index);
        auto& c = cell(index);
        EXPECT_EQ(state(c), "score");
        EXPECT_EQ(c.lockScore, score);
        EXPECT_TRUE(shown(c.lockImg));
        EXPECT_TRUE(shown(c.lockText));
        EXPECT_FALSE(shown(c.rwImg));
        EXPECT_EQ(c.lockText.get<cbx::WorldText>()->text, std::to_string(score));
        // mats[0] is the floor of an open cell, mats[1] the highlight and mats[2] the floor of a
        // locked cell.
        EXPECT_EQ(c.placeIn.get<cbx::MeshRenderer>()->material, c.mats[2]);
    }
    // 49 is one short of the first locks. The next call adds 1, and the locks open at exactly 50,
    // not only above it.
    g.barNtextSet(49);
    EXPECT_EQ(g.unlockedPlacesCount, 16);
    EXPECT_EQ(state(cell(3)), "score");
    g.barNtextSet(1);
    EXPECT_EQ(g.unlockedPlacesCount, 18);
    EXPECT_EQ(state(cell(3)), "free");
    EXPECT_EQ(state(cell(16)), "free");
    EXPECT_EQ(state(cell(0)), "score");
    EXPECT_EQ(cell(3).placeIn.get<cbx::MeshRenderer>()->material, cell(3).mats[0]);
    // 50 + 50 = 100 opens the last pair while the target of 120 is still out of reach, so the
    // locks open without a win.
    g.barNtextSet(50);
    EXPECT_EQ(g.unlockedPlacesCount, 20);
    EXPECT_EQ(state(cell(0)), "free");
    EXPECT_EQ(state(cell(19)), "free");
    // the unlock animation takes the padlock and the number away
    run(0.5);
    EXPECT_FALSE(shown(cell(3).lockImg));
    EXPECT_FALSE(shown(cell(3).lockText));
}

// Of twenty cells four are removed, two wait for an ad and four (4, 7, 12, 15) for points, which
// leaves 10. The score locks open in pairs, at 20 and at 30 points, so the count goes 10, 12, 14.
TEST_F(LevelTest, LevelNineRemovesTheCornersAndLocksTheMiddleForAnAd) {
    startLevel(9);
    auto& g = game();
    EXPECT_EQ(g.unlockedPlacesCount, 10);
    for (int index : {0, 3, 16, 19}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(state(cell(index)), "removed");
        // The lock score of a removed cell lies far above the level's target, 60 + 20 * 9 = 240,
        // where the score is clamped.
        EXPECT_EQ(cell(index).lockScore, 9995);
        // A removed cell can still be looked up by its index; its object is only scaled to
        // nothing.
        EXPECT_EQ(cell(index).object().localScale, cbx::Vec3(0.0f));
    }
    for (int index : {8, 11}) {
        EXPECT_EQ(state(cell(index)), "ad");
        EXPECT_TRUE(shown(cell(index).rwImg));
        EXPECT_FALSE(shown(cell(index).lockImg));
    }
    g.barNtextSet(20);
    EXPECT_EQ(state(cell(4)), "free");
    EXPECT_EQ(state(cell(7)), "free");
    EXPECT_EQ(state(cell(12)), "score");
    EXPECT_EQ(g.unlockedPlacesCount, 12);
    g.barNtextSet(10);
    EXPECT_EQ(state(cell(12)), "free");
    EXPECT_EQ(state(cell(15)), "free");
    EXPECT_EQ(g.unlockedPlacesCount, 14);
    // the winning score opens neither the removed nor the ad-locked cells
    g.barNtextSet(1000);
    EXPECT_TRUE(g.levelWon);
    EXPECT_EQ(state(cell(0)), "removed");
    EXPECT_EQ(state(cell(8)), "ad");
    EXPECT_EQ(g.unlockedPlacesCount, 14);
}

TEST_F(LevelTest, LevelsFromFifteenOnShareTheLastLayout) {
    for (std::int32_t level : {15, 16, 40, 400}) {
        SCOPED_TRACE(level);
        // A new store for each pass keeps what one level stored from reaching the next.
        prefs = std::make_shared<cbx::MemoryPrefStore>();
        startLevel(level);
        EXPECT_EQ(game().unlockedPlacesCount, 16);
        EXPECT_EQ(state(cell(1)), "score");
        EXPECT_EQ(cell(1).lockScore, 100);
        EXPECT_EQ(state(cell(2)), "score");
        EXPECT_EQ(cell(2).lockScore, 200);
        EXPECT_EQ(state(cell(17)), "ad");
        EXPECT_EQ(state(cell(18)), "ad");
        EXPECT_TRUE(placedContainers().empty());
        int free = 0;
        for (int i = 0; i < 20; ++i)
            free += state(cell(i)) == "free";
        // With 1, 2, 17 and 18 locked, sixteen free cells mean that all the others are open and
        // empty.
        EXPECT_EQ(free, 16);
    }
}

TEST_F(LevelTest, EveryLayoutsUsableCountMatchesItsCells) {
    for (std::int32_t level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        prefs = std::make_shared<cbx::MemoryPrefStore>();
        startLevel(level);
        // Only locked is asked, so a cell with a container on it still counts as usable.
        int usable = 0;
        for (int i = 0; i < 20; ++i)
            usable += !cell(i).locked;
        EXPECT_EQ(game().unlockedPlacesCount, usable);
        // every score lock lies below the level's target
        for (int i = 0; i < 20; ++i)
            if (cell(i).locked && !cell(i).rwLocked && !cell(i).lockedFull) {
                // The score stops at the target, so a lock above it could not be opened by points.
                EXPECT_LT(cell(i).lockScore, game().target);
            }
        // The levels that begin with containers already on the board; the other six up to 15 begin
        // without.
        const bool hasBox = std::set<int>{2, 3, 4, 5, 7, 8, 10, 11, 14}.count(level) > 0;
        EXPECT_EQ(!placedContainers().empty(), hasBox);
    }
}

TEST_F(LevelTest, UnlockingNeverRaisesTheUsableCountPastTwenty) {
    startLevel(3);
    auto& g = game();
    // The counter is set by hand to reach the cap at once: one more unlock would make 21.
    g.unlockedPlacesCount = 20;
    cell(0).unlock();
    EXPECT_EQ(g.unlockedPlacesCount, 20);
    // From 19 the first unlock reaches 20 and the second must leave it there.
    g.unlockedPlacesCount = 19;
    cell(19).unlock();
    cell(16).unlock();
    EXPECT_EQ(g.unlockedPlacesCount, 20);
}

TEST_F(LevelTest, LockedCellKeepsItsFloorWhenHighlighted) {
    startLevel(3);
    auto& locked = cell(0);
    locked.canPlace();
    EXPECT_EQ(locked.placeIn.get<cbx::MeshRenderer>()->material, locked.mats[2]);
    locked.cantPlace();
    EXPECT_EQ(locked.placeIn.get<cbx::MeshRenderer>()->material, locked.mats[2]);
    auto& open = cell(1);
    open.canPlace();
    EXPECT_EQ(open.placeIn.get<cbx::MeshRenderer>()->material, open.mats[1]);
    open.cantPlace();
    EXPECT_EQ(open.placeIn.get<cbx::MeshRenderer>()->material, open.mats[0]);
    // Locking an open cell gives a score lock, not an ad lock, and changes the floor at once.
    open.lockPlace();
    EXPECT_EQ(state(open), "score");
    EXPECT_EQ(open.placeIn.get<cbx::MeshRenderer>()->material, open.mats[2]);
}

TEST_F(LevelTest, UnlockChecksWriteTheirLogLines) {
    startLevel(3);
    // Drains the lines written during the start, so the counts below cover the one barNtextSet
    // call.
    engine->log().takeNew();
    game().barNtextSet(50);
    const auto lines = engine->log().takeNew();
    // four locked cells looked at, two of them open
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "UNLOCK CHECK2"), 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "UNLOCK CHECK3"), 2);
}

} // namespace

#include "Assets/maxAdsScript.h"

using cbx::game::maxAdsScript;

namespace {

TEST_F(LevelTest, OnlyAnAdLockedCellAsksForARewardedAd) {
    startLevel(5); // cells 16 and 19 ad-locked, 0 and 3 score-locked, level box on 2, 5, ...
    cbx::Object& maxAds = *engine->find("maxAds");
    // The object may come without the script, so the test adds it when needed.
    auto* ads = maxAds.get<maxAdsScript>();
    if (!ads)
        ads = &maxAds.add<maxAdsScript>();
    // These taps come before the one on the ad-locked cell, while placeUnlock and adInfo still
    // have their unset values.
    for (int index : {0, 1, 5}) { // score-locked, free, taken
        SCOPED_TRACE(index);
        cell(index).onPointerDown();
        EXPECT_FALSE(ads->placeUnlock);
        EXPECT_EQ(ads->adInfo, "");
    }
    cell(16).onPointerDown();
    EXPECT_TRUE(ads->placeUnlock);
    EXPECT_EQ(ads->adInfo, "place unlock");
    EXPECT_EQ(ads->unlockingPlace, cell(16).objectRef());
    // the reward's unlock opens the cell and counts it
    const int before = game().unlockedPlacesCount;
    // The test calls unlock itself and does not wait for an ad to end.
    cell(16).unlock();
    EXPECT_EQ(state(cell(16)), "free");
    EXPECT_EQ(game().unlockedPlacesCount, before + 1);
}

} // namespace
