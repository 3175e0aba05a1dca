// The advertising manager in the level scene: start-up, readiness poll, retries, the reward
// routing and its stale purpose flags, the notice and the analytics events.
#include "tests/services/ServicesFixture.h"

using cbx::game::maxAdsScript;

using namespace services_test;
using cbx::services::AdError;
using cbx::services::RewardedAdHandlers;

namespace {

class Ads : public ServicesTest {
  protected:
    void failRewardedLoad() {
        ads->emitRewarded([](const RewardedAdHandlers& h) { h.loadFailed("unit", AdError{}); });
    }
    // Puts the level in its failed state with the window's first page in view.
    void failLevel() {
        game().levelFailed = true;
        game().levelFailUi->setActive(true);
        game().levelFailUi->get<cbx::Animator>()->setBool("down", false);
        frame();
    }
};

TEST_F(Ads, StartUpInitialisesLoadsAndCreatesTheBanner) {
    startLevel(2);
    EXPECT_TRUE(ads->initialized);
    const auto& units = ads->units;
    EXPECT_EQ(ads->count("setVerboseLogging true"), 1);
    EXPECT_EQ(ads->count("createBanner " + units.banner + " bottom"), 1);
    EXPECT_EQ(ads->count("loadRewarded " + units.rewarded), 1);
    EXPECT_EQ(ads->count("loadInterstitial " + units.interstitial), 2);
    EXPECT_EQ(ads->count("showRewarded"), 0);
    EXPECT_EQ(logCount("MAXXXXXXXXXX"), 1);
}

TEST_F(Ads, RetryDelaysDoubleUpToSixtyFourAndResetAfterALoad) {
    startLevel(2);
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) {
        failRewardedLoad();
        EXPECT_EQ(maxAds().retryAttemptForTests(), i + 1);
        EXPECT_EQ(maxAdsScript::retryDelay(maxAds().retryAttemptForTests()), expected[i]);
    }
    ads->emitInterstitial([](const cbx::services::InterstitialAdHandlers& h) { h.loaded("u"); });
    EXPECT_EQ(maxAds().retryAttemptForTests(), 0);
    failRewardedLoad();
    EXPECT_EQ(maxAdsScript::retryDelay(maxAds().retryAttemptForTests()), 2.0f);
}

TEST_F(Ads, AFailedLoadIsRetriedAfterItsDelay) {
    startLevel(2);
    // The retry itself: with an ad ready the poll asks for nothing, so only the retry loads.
    ads->rewardedReady = true;
    frame();
    const int before = ads->count("loadRewarded");
    failRewardedLoad();
    run(1.9);
    EXPECT_EQ(ads->count("loadRewarded"), before);
    run(0.2);
    EXPECT_EQ(ads->count("loadRewarded"), before + 1);
}

TEST_F(Ads, RwReadyFollowsTheServiceWithinAFrame) {
    startLevel(2);
    frame();
    EXPECT_FALSE(maxAds().rwReady);
    ads->rewardedReady = true;
    frame();
    EXPECT_TRUE(maxAds().rwReady);
    ads->rewardedReady = false;
    const int loads = ads->count("loadRewarded");
    frame();
    EXPECT_FALSE(maxAds().rwReady);
    EXPECT_EQ(ads->count("loadRewarded"), loads + 1); // asked for a new one at once
}

TEST_F(Ads, ReviveAndMultiplierBothSetContinueFirstAndPaySecond) {
    startLevel(2, 100.0f);
    auto& b = bar();
    failLevel();
    holdZone(b, 150);
    auto& m = maxAds();
    m.revive = true;
    m.multiplier = true;
    m.multiplierUi = b.objectRef();
    order.clear();
    reward();
    ASSERT_GE(order.size(), 2u);
    auto fail = std::find(order.begin(), order.end(), "fail RW");
    auto pay = std::find(order.begin(), order.end(), "set coin");
    ASSERT_NE(fail, order.end());
    ASSERT_NE(pay, order.end());
    EXPECT_LT(fail - order.begin(), pay - order.begin());
    EXPECT_FLOAT_EQ(coin(), 130.0f);
    EXPECT_FALSE(m.revive);
    EXPECT_FALSE(m.multiplier);
}

TEST_F(Ads, MultiplierAskerSetsNothingWhenNoAdIsReadyOthersSetTheirFlags) {
    startLevel(2);
    auto& b = bar();
    frame();
    auto& m = maxAds();
    b.multiplierRw();
    EXPECT_FALSE(m.multiplier);
    EXPECT_TRUE(m.adInfo.empty());
    EXPECT_GT(b.object().get<cbx::Animator>()->speed, 0.0f); // the bar keeps moving

    game().rewardedContinue();
    EXPECT_TRUE(m.revive);
    EXPECT_EQ(m.adInfo, "revive");

    auto& cell = cellAt(0);
    cell.locked = true;
    cell.rwLocked = true;
    cell.onPointerDown();
    EXPECT_TRUE(m.placeUnlock);
    EXPECT_EQ(m.adInfo, "place unlock");
    EXPECT_TRUE(m.unlockingPlace == cell.objectRef());
    EXPECT_EQ(ads->count("showRewarded"), 0);
}

TEST_F(Ads, EachRequestWithoutAnAdAddsOneNotice) {
    startLevel(2);
    for (int i = 1; i <= 3; ++i) {
        maxAds().ShowRewardedAd();
        EXPECT_EQ(activeNamed("adsNotLoadedText"), i);
    }
    EXPECT_EQ(logCount("rewarded hazir degil"), 3);
    run(2.5); // the notices leave by themselves
    EXPECT_EQ(activeNamed("adsNotLoadedText"), 0);
}

TEST_F(Ads, ShowsSendTheirAnalyticsEventsFirst) {
    startLevel(2);
    ads->rewardedReady = true;
    ads->interstitialReady = true;
    maxAds().adInfo = "multiplier";
    maxAds().ShowRewardedAd();
    maxAds().ShowInterstitialAd();
    auto rewarded = analytics->named("rewarded_show");
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0]["placement"], "multiplier");
    EXPECT_EQ(rewarded[0]["network"], "unknown");
    EXPECT_TRUE(rewarded[0]["level"].isNull());
    auto inter = analytics->named("interstitial_show");
    ASSERT_EQ(inter.size(), 1u);
    EXPECT_EQ(inter[0]["placement"], "interstitial");
    EXPECT_EQ(ads->count("showRewarded " + maxAds().rwID + " rw"), 1);
    EXPECT_EQ(ads->count("showInterstitial"), 1);

    ads->interstitialReady = false;
    maxAds().ShowInterstitialAd();
    EXPECT_EQ(logCount("Insterstitial hazir degil"), 1);
    EXPECT_EQ(analytics->named("interstitial_show").size(), 1u);
}

// A revive asked for while no ad was ready stays set; a later reward for something else must
// not continue a level that is not waiting for a continue.
TEST_F(Ads, StaleReviveDoesNotContinueALevelThatIsNotFailed) {
    startLevel(2);
    failLevel();
    game().rewardedContinue(); // no ad ready: the flag stays
    ASSERT_TRUE(maxAds().revive);
    game().levelFailContinueWithCoin(); // the player pays instead
    run(0.5);
    const int summons = logCount("fail RW");
    reward(); // say, from an advertisement-locked cell
    EXPECT_EQ(logCount("fail RW"), summons);
    EXPECT_FALSE(maxAds().revive);
}

TEST_F(Ads, StaleMultiplierNeverPaysTwice) {
    startLevel(2, 100.0f);
    auto& b = bar();
    holdZone(b, 125);
    maxAds().multiplier = true;
    maxAds().multiplierUi = b.objectRef();
    reward();
    EXPECT_FLOAT_EQ(coin(), 125.0f);
    maxAds().multiplier = true; // closed without reward and asked again
    reward();
    b.multiplierStop();
    EXPECT_FLOAT_EQ(coin(), 125.0f);
}

TEST_F(Ads, PlaceUnlockRewardUnlocksTheCellOnce) {
    startLevel(2);
    auto& cell = cellAt(3);
    cell.locked = true;
    cell.rwLocked = true;
    game().unlockedPlacesCount = 19;
    cell.onPointerDown();
    reward();
    EXPECT_FALSE(cell.locked);
    EXPECT_EQ(game().unlockedPlacesCount, 20);
    maxAds().placeUnlock = true; // stale: the same cell again
    game().unlockedPlacesCount = 19;
    reward();
    EXPECT_EQ(game().unlockedPlacesCount, 19);
}

} // namespace
