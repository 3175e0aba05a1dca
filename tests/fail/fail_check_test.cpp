// The fail check: a full board that stays full for three seconds fails the level; the window
// with its continues and its decline.
#include "Assets/maxAdsScript.h"
#include "tests/fail/FailFixture.h"
#include "tools/script/PressCommand.h"

using cbx::game::gameControllerScript;
using cbx::game::maxAdsScript;

namespace fail_test {
namespace {

class FailCheck : public FailFixture {
  protected:
    // A full board whose last landing (dock 0 onto cell 18) completes the eight of colour 4 on
    // cell 17, so a burst frees both cells during the fail check that landing starts.
    void landTheBurstingLast() {
        cbx::scene::addDockContents(*engine, {one(4, 1), one(6, 2), one(7, 2)});
        frame();
        fillLevel6Except({17, 18});
        put(17, one(4, 8));
        frame();
        land(0, 18);
    }
};

TEST_F(FailCheck, TheLastLandingStartsTheCheckAndTheWindowOpensThreeSecondsLater) {
    startLevel();
    ASSERT_EQ(game().unlockedPlacesCount, 16);
    quietDock(3);
    fillLevel6Except({18});
    game().barNtextSet(40);
    land(0, 18);
    runFor(2.9);
    EXPECT_FALSE(game().levelFailed);
    EXPECT_FALSE(game().levelFailUi->activeSelf());
    runFor(0.2);
    ASSERT_TRUE(game().levelFailed);
    EXPECT_TRUE(game().levelFailUi->activeSelf());
    EXPECT_FALSE(failWindow().getBool("down"));
    EXPECT_EQ(failWindow().state(), "levelEndUiAnim");
    EXPECT_EQ(text(game().levelFailBarText), "40/180");
    EXPECT_FLOAT_EQ(game().levelFailBar.get<cbx::UIImage>()->fillAmount, 40.0f / 180.0f);
    EXPECT_EQ(analytics->named("level_fail").size(), 0u);
}

// A burst still scoring when "Out of space!" opens: the window's score follows the level's.
TEST_F(FailCheck, TheWindowsScoreFollowsPointsThatArriveWhileItIsOpen) {
    startLevel();
    quietDock(3);
    fillLevel6Except({18});
    game().barNtextSet(9);
    land(0, 18);
    runFor(3.1);
    ASSERT_TRUE(game().levelFailed);
    EXPECT_EQ(text(game().levelFailBarText), "9/180");
    for (int icon = 0; icon < 9; ++icon)
        game().barNtextSet(1); // the burst's flying icons arriving
    EXPECT_EQ(text(game().levelFailBarText), "18/180");
    EXPECT_FLOAT_EQ(game().levelFailBar.get<cbx::UIImage>()->fillAmount, 18.0f / 180.0f);
}

TEST_F(FailCheck, ABurstWithinTheWaitKeepsTheLevelAndTheNextLandingChecksAgain) {
    startLevel();
    landTheBurstingLast();
    runFor(3.2);
    EXPECT_FALSE(game().levelFailed);
    // Both cells are free again: the full one burst, the one that gave its ball went.
    EXPECT_TRUE(cellAt(17).empty);
    EXPECT_TRUE(cellAt(18).empty);
    land(1, 17);
    land(2, 18);
    runFor(3.1);
    EXPECT_TRUE(game().levelFailed);
}

// A burst frees the board during one check and the player fills it again at once, so a second
// check waits behind the first. The first fails the level; a paid continue must not be failed by
// the second while the rescue's propellers are still on their way.
TEST_F(FailCheck, AContinueIsNotFailedByACheckThatStartedBeforeIt) {
    startLevel(kLevel6, 150.0f);
    landTheBurstingLast();
    int waited = 0;
    while (!(cellAt(17).empty && cellAt(18).empty) && waited < 180) {
        frame();
        ++waited;
    }
    ASSERT_LT(waited, 150) << "the burst should free both cells well within the first check";
    land(1, 17);
    land(2, 18);
    int toFail = 0;
    while (!game().levelFailed && toFail < 240) {
        frame();
        ++toFail;
    }
    ASSERT_TRUE(game().levelFailed);
    runFor(0.4); // the window slides into view
    game().levelFailContinueWithCoin();
    ASSERT_TRUE(failWindow().getBool("down"));
    for (int i = 0; i < 4 * 60; ++i) {
        frame();
        ASSERT_TRUE(failWindow().getBool("down"))
            << "the fail window came back " << i << " frames after a paid continue";
    }
    EXPECT_FLOAT_EQ(coins(), 50.0f);
}

TEST_F(FailCheck, ABoardFullFromItsStartContainersFailsFromTheirStartUp) {
    startLevel();
    // Sixteen containers that start on the board, all made before their start-up runs.
    putQuiet(kLevel6Free);
    int recorded = 0;
    for (const auto& slot : game().failCheckList)
        recorded += slot ? 1 : 0;
    EXPECT_EQ(recorded, 16);
    runFor(2.9);
    EXPECT_FALSE(game().levelFailed);
    runFor(0.2);
    EXPECT_TRUE(game().levelFailed);
}

TEST_F(FailCheck, AnUnlockedCellNeedsOneMoreContainer) {
    startLevel();
    fillLevel6Except({});
    game().barNtextSet(50); // opens cell 19
    EXPECT_EQ(game().unlockedPlacesCount, 17);
    runFor(3.1);
    EXPECT_FALSE(game().levelFailed);
}

struct ContinueCase {
    float coin;
    bool continues;
    float coinAfter;
};
// Names the case in the test list (the bytes of a struct with padding change from build to build).
void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.coin << " coins"; }

class ContinueForCoins : public FailCheck, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueForCoins, PaysAHundredOrOpensTheShop) {
    const ContinueCase c = GetParam();
    startLevel(kLevel6, c.coin);
    failLevel6();
    newLog();
    game().levelFailContinueWithCoin();
    EXPECT_FLOAT_EQ(coins(), c.coinAfter);
    EXPECT_EQ(failWindow().getBool("down"), c.continues);
    EXPECT_EQ(countOf(newLog(), "propeller 1"), c.continues ? 1 : 0);
    EXPECT_EQ(text(game().coinMainText), gameControllerScript::coinText(c.coinAfter));
    EXPECT_EQ(shopInView(), !c.continues);
    EXPECT_EQ(analytics->named("level_fail").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Balances, ContinueForCoins,
                         ::testing::Values(ContinueCase{100.0f, true, 0.0f},
                                           ContinueCase{99.0f, false, 99.0f},
                                           ContinueCase{250.0f, true, 150.0f},
                                           ContinueCase{0.0f, false, 0.0f}));

TEST_F(FailCheck, DecliningSendsOneLevelFailEventAndTurnsThePage) {
    startLevel();
    failLevel6();
    ASSERT_TRUE(cbx::tools::pressControl(*engine, "decline").empty());
    frame();
    const auto events = analytics->named("level_fail");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["level"], 6);
    EXPECT_EQ(events[0]["attempt"], 0);
    EXPECT_TRUE(events[0]["score"].isNull());
    EXPECT_EQ(events[0]["missionType"], "Level");
    EXPECT_EQ(events[0]["missionName"], "Level");
    EXPECT_TRUE(failWindow().getBool("secondWindow"));
    EXPECT_FALSE(game().levelFailUi->child("firstPage")->activeSelf());
    // The first page is gone: its controls cannot be pressed again.
    EXPECT_FALSE(cbx::tools::pressControl(*engine, "decline").empty());
    EXPECT_EQ(analytics->named("level_fail").size(), 1u);
}

TEST_F(FailCheck, ADoubleTapOnContinuePaysOnceAndTheBalanceNeverGoesBelowZero) {
    startLevel(kLevel6, 150.0f);
    failLevel6();
    ASSERT_TRUE(cbx::tools::pressControl(*engine, "continue-coins").empty());
    game().levelFailContinueWithCoin(); // the same frame, the window still in view
    EXPECT_FLOAT_EQ(coins(), 50.0f);
    runFor(0.5);
    // Once the window has moved out of view its controls cannot be reached.
    EXPECT_FALSE(cbx::tools::pressControl(*engine, "continue-coins").empty());
    // The power-up waits while the rescue's propellers are on their way.
    EXPECT_TRUE(cbx::tools::pressControl(*engine, "propeller").empty());
    EXPECT_EQ(prefs->getInt("propeller"), 2);
    runFor(5.0);
    EXPECT_FLOAT_EQ(coins(), 50.0f);
}

TEST_F(FailCheck, ContinueByAdvertisementAsksForARevive) {
    startLevel();
    failLevel6();
    newLog();
    auto* ads = game().maxAds.get<maxAdsScript>();
    if (!ads)
        ads = &game().maxAds->add<maxAdsScript>();
    game().rewardedContinue();
    EXPECT_TRUE(ads->revive);
    EXPECT_EQ(ads->adInfo, "revive");
    EXPECT_FALSE(failWindow().getBool("down"));
    game().rwFailContinue();
    const auto log = newLog();
    EXPECT_EQ(countOf(log, "fail RW"), 1);
    EXPECT_EQ(countOf(log, "propeller 1"), 1);
    EXPECT_TRUE(failWindow().getBool("down"));
    EXPECT_FLOAT_EQ(coins(), 200.0f);
    EXPECT_EQ(analytics->named("level_fail").size(), 0u);
}

} // namespace
} // namespace fail_test
