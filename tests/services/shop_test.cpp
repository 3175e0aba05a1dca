// The coin multiplier, the level-won window's way on, the review after level 3, and the shop
// with its packs, prices and failures.
#include "tests/services/ServicesFixture.h"

using namespace services_test;
using cbx::services::ProductMetadata;

namespace {

// These tests play the end of a level and the coin shop against recording doubles for the store,
// the advertisements and the review. Each test first calls startLevel with a stored level and,
// where the sum matters, a coin balance. It then works the window through its methods or its
// buttons, and answers for the outside world with reward(), deliver() or a failure. Results are
// read back from the balance, the texts, the animator flags and the calls the doubles noted.
class Shop : public ServicesTest {
  protected:
    // Reads the flag that sends the window on, so it turns true when the move starts, not when the
    // offer has finished folding away.
    bool movedOn() { return game().levelWonUi->get<cbx::Animator>()->getBool("multiplierGo"); }
    // Call this after startLevel, which is where the shop registers with the store. The prices go
    // in before succeed(), because the shop looks them up when that answer arrives.
    void readyStore() {
        store->prices = {{"coins_500", {"USD", 0.99, ""}},
                         {"coins_1k", {"USD", 4.99, ""}},
                         {"coins_5k", {"USD", 19.99, ""}},
                         {"coins_10k", {"USD", 34.99, ""}}};
        store->succeed();
    }
};

TEST_F(Shop, BarAnimationSetsExactlyOneZoneFlagPerZone) {
    startLevel(2);
    auto& b = bar();
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 300; ++i) {
        frame();
        // The flags are added as numbers so that no zone (0) fails as well as two at once (2).
        EXPECT_EQ(int(b.m125) + int(b.m150) + int(b.m300), 1) << "frame " << i;
        seen[0] |= b.m125;
        seen[1] |= b.m150;
        seen[2] |= b.m300;
        // The flag m300 goes with the label x2, not x3. The sums paid in these tests fit a base of
        // 20 coins: 25, 30 and 40.
        const char* label = b.m125 ? "x1.25" : b.m150 ? "x1.5" : "x2";
        EXPECT_EQ(text(b.multiplierText), label);
        EXPECT_EQ(text(b.multiplierText2), label);
    }
    // Without this, a bar stuck in one zone would pass all the checks in the loop.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(Shop, X15ZonePaysThirtyAndTheWindowMovesOnASecondLater) {
    startLevel(2, 60.0f);
    auto& b = bar();
    ads->rewardedReady = true;
    holdZone(b, 150);
    // Set running first, so that the 0 below can only come from multiplierRw stopping the bar.
    b.object().get<cbx::Animator>()->speed = 1.0f;
    b.multiplierRw();
    EXPECT_EQ(b.object().get<cbx::Animator>()->speed, 0.0f);
    EXPECT_TRUE(maxAds().multiplier);
    EXPECT_EQ(maxAds().adInfo, "multiplier");
    EXPECT_EQ(ads->count("showRewarded"), 1);
    reward();
    // 60 held plus 30 won makes 90, while the window's own text shows just the 30.
    EXPECT_FLOAT_EQ(coin(), 90.0f);
    EXPECT_EQ(text(game().levelWinCoinText), "30");
    EXPECT_TRUE(game().multiplierGotText->activeSelf());
    // The two waits bracket the delay: not yet at 0.9 s, done by 1.1 s.
    run(0.9);
    EXPECT_FALSE(movedOn());
    run(0.2);
    EXPECT_TRUE(movedOn());
    EXPECT_TRUE(review->launches.empty());
}

TEST_F(Shop, ReviewIsAskedOnlyWhenTheStoredLevelIsFour) {
    // 3 and 5 are the neighbours on either side, so a "from 4 on" or "up to 4" condition would
    // fail.
    for (int level : {3, 4, 5}) {
        review->launches.clear();
        startLevel(level);
        game().noThanksMultiplier();
        EXPECT_EQ(review->launches.size(), level == 4 ? 1u : 0u) << "stored level " << level;
        // Declining moves the window on at once, with no frame run in between, unlike the paid way
        // with its one-second wait.
        EXPECT_TRUE(movedOn());
    }
}

TEST_F(Shop, DecliningTheMultiplierPaysNothingAndMovesOn) {
    startLevel(2, 75.0f);
    bar();
    frame();
    ASSERT_TRUE(engine->ui().press("no-thanks"));
    EXPECT_FLOAT_EQ(coin(), 75.0f);
    EXPECT_TRUE(movedOn());
    EXPECT_FALSE(game().multiplierGotText->activeSelf());
    EXPECT_FALSE(game().multiplierUsed);
}

// The label and the payment rank the flags in opposite order: with m125 and m300 set, the text
// says x2 but 25 coins are paid. They agree as long as one flag is set at a time, which is what
// the bar's animation does.
TEST_F(Shop, TwoFlagsAtOnceShowTheLaterLabelAndPayTheEarlier) {
    startLevel(2, 0.0f);
    auto& b = bar();
    b.object().get<cbx::Animator>()->enabled = false; // the test sets the flags
    b.m125 = true;
    b.m300 = true;
    frame();
    EXPECT_EQ(text(b.multiplierText), "x2");
    b.multiplierStop();
    EXPECT_FLOAT_EQ(coin(), 25.0f);
}

// The zone that pays is the one shown when the player took the multiplier, for each zone, with
// the advertisement running for a while before its reward arrives.
TEST_F(Shop, TheZoneShownAtTheTapIsTheOneThatPays) {
    struct Case {
        int zone;
        const char* label;
        float paid;
    };
    for (const Case c :
         {Case{125, "x1.25", 25.0f}, Case{150, "x1.5", 30.0f}, Case{300, "x2", 40.0f}}) {
        SCOPED_TRACE(c.label);
        // Starting each case from 0 coins makes the balance equal to the sum paid.
        startLevel(2, 0.0f);
        auto& b = bar();
        frame();
        ads->rewardedReady = true;
        // The bar runs by its own animation until the wanted label shows. The frame limit turns a
        // label that never comes into a failure instead of an endless loop.
        for (int i = 0; i < 600 && text(b.multiplierText) != c.label; ++i)
            frame();
        ASSERT_EQ(text(b.multiplierText), c.label);
        ASSERT_TRUE(engine->ui().press("multiplier"));
        run(2.0); // the advertisement plays; the bar stands still
        EXPECT_EQ(text(b.multiplierText), c.label);
        reward();
        EXPECT_FLOAT_EQ(coin(), c.paid);
    }
}

// The counter at the top follows the balance once the multiplier pays, counting up to it.
TEST_F(Shop, TheCoinCounterCountsUpToTheBalanceTheMultiplierPaid) {
    startLevel(2, 60.0f);
    auto& b = bar();
    ads->rewardedReady = true;
    holdZone(b, 150);
    EXPECT_EQ(text(game().coinMainText), "60");
    b.multiplierRw();
    reward();
    ASSERT_FLOAT_EQ(coin(), 90.0f);
    std::int64_t last = 60;
    for (int i = 0; i < 60; ++i) {
        frame();
        // A text that does not start with a number makes stoll throw, which fails the test too.
        const std::int64_t shown = std::stoll(text(game().coinMainText));
        EXPECT_GE(shown, last) << "the counter went down";
        EXPECT_LE(shown, 90);
        last = shown;
    }
    // The loop alone would accept a counter that stays at 60, so the end value is checked as well.
    EXPECT_EQ(text(game().coinMainText), "90");
}

// After "multiplierGo" the multiplier and its controls are gone and only the way on is left;
// the review of the stored level 4 is asked for once.
TEST_F(Shop, TheWindowMovesOnOnceAfterTheMultiplier) {
    struct Case {
        const char* name;
        bool takeIt; // take the multiplier (and its reward) rather than decline
    };
    for (const Case c : {Case{"declined", false}, Case{"paid", true}}) {
        SCOPED_TRACE(c.name);
        review->launches.clear();
        startLevel(4, 0.0f);
        auto& b = bar();
        frame();
        ads->rewardedReady = true;
        if (c.takeIt) {
            ASSERT_TRUE(engine->ui().press("multiplier"));
            reward();
            const float paid = coin();
            // The zone is not held here, so the exact sum depends on where the bar stood. It is
            // noted and compared again after the delay.
            EXPECT_GT(paid, 0.0f);
            // Its button is no longer live: no second advertisement for nothing.
            engine->ui().press("multiplier");
            EXPECT_EQ(ads->count("showRewarded"), 1);
            run(1.1);
            EXPECT_FLOAT_EQ(coin(), paid);
        } else {
            ASSERT_TRUE(engine->ui().press("no-thanks"));
            // A second tap while the offer folds away, and a late reward, change nothing.
            engine->ui().press("no-thanks");
            engine->ui().press("multiplier");
            EXPECT_EQ(ads->count("showRewarded"), 0);
            // Called directly in place of a late reward; before a decline this same call pays.
            b.multiplierStop();
            EXPECT_FLOAT_EQ(coin(), 0.0f) << "declined, then paid after all";
        }
        EXPECT_TRUE(movedOn());
        run(0.5); // the offer has folded away
        EXPECT_FALSE(engine->ui().button("multiplier"));
        EXPECT_FALSE(engine->ui().button("no-thanks"));
        EXPECT_FALSE(b.object().activeInHierarchy()) << "the bar is still drawn";
        EXPECT_TRUE(engine->ui().button("next"));
        game().noThanksMultiplier(); // the delayed call, once more
        // At stored level 4 noThanksMultiplier asks for the review, so the repeated call would
        // make this 2 if the window could move on twice.
        EXPECT_EQ(review->launches.size(), 1u);
    }
}

TEST_F(Shop, SetupRegistersTheFourPacksAsNonConsumables) {
    startLevel(2);
    ASSERT_EQ(store->inits.size(), 1u);
    const auto& products = store->inits[0].configuration.products;
    // An assertion that stops the test, since the loop below indexes four products.
    ASSERT_EQ(products.size(), 4u);
    const char* ids[] = {"coins_500", "coins_1k", "coins_5k", "coins_10k"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(products[i].id, ids[i]);
        EXPECT_EQ(products[i].type, cbx::services::ProductType::NonConsumable);
    }
}

TEST_F(Shop, PricesFillTheirTextsAndAPackWithoutATextIsNotLookedUp) {
    startLevel(2);
    // Taken away before the store answers, because that answer is what fills the texts.
    shop().coins5kPriceText.reset();
    readyStore();
    EXPECT_EQ(logCount("success initiali"), 1);
    EXPECT_EQ(text(shop().coins500PriceText), "USD 0.99");
    EXPECT_EQ(text(shop().coins1kPriceText), "USD 4.99");
    EXPECT_EQ(text(shop().coins10kPriceText), "USD 34.99");
    // Comparing whole lists also fixes the order and shows that coins_5k was never asked for.
    EXPECT_EQ(store->lookups, (std::vector<std::string>{"coins_500", "coins_1k", "coins_10k"}));
}

TEST_F(Shop, BuyingTheThousandPackAtThirtyFiveGives1035) {
    startLevel(2, 35.0f);
    readyStore();
    shop().buy1kCoins();
    EXPECT_EQ(store->purchaseRequests, std::vector<std::string>{"coins_1k"});
    // The request alone credits nothing here; the coins come with the delivery, 35 + 1000 = 1035.
    EXPECT_EQ(store->deliver("coins_1k"), cbx::services::PurchaseProcessingResult::Complete);
    EXPECT_FLOAT_EQ(coin(), 1035.0f);
    EXPECT_EQ(text(shop().coinText), "1035");
    EXPECT_TRUE(shop().boughtWindow->activeSelf());
    EXPECT_EQ(logCount("purchaes coins_1k"), 1);
    EXPECT_EQ(logCount("1000 coins bought"), 1);
    ASSERT_TRUE(engine->ui().press("bought-close"));
    EXPECT_FALSE(shop().boughtWindow->activeSelf());
}

TEST_F(Shop, EachPackCreditsItsCoins) {
    const std::pair<const char*, float> packs[] = {
        {"coins_500", 500}, {"coins_1k", 1000}, {"coins_5k", 5000}, {"coins_10k", 10000}};
    for (const auto& [id, coins] : packs) {
        startLevel(2, 10.0f);
        readyStore();
        // Delivered without a buy call first: the credit follows from the id the store hands over.
        store->deliver(id);
        EXPECT_FLOAT_EQ(coin(), 10.0f + coins) << id;
    }
}

TEST_F(Shop, FailuresCreditNothing) {
    startLevel(2, 50.0f);
    shop().buy500Coins(); // before the store has answered: nothing to ask
    EXPECT_TRUE(store->purchaseRequests.empty());
    store->failInit(cbx::services::InitializationFailureReason::PurchasingUnavailable, {});
    EXPECT_EQ(logCount("initilaize fauilde"), 1);
    EXPECT_EQ(text(shop().coins500PriceText), "...");

    // Started afresh, so that the purchase failures meet a store that has answered.
    startLevel(2, 50.0f);
    readyStore();
    store->failPurchase("coins_500", cbx::services::PurchaseFailureReason::UserCancelled);
    EXPECT_EQ(logCount("purchase fauilde"), 1);
    // An unknown id is also answered with Complete, so that answer does not prove a credit; the
    // unchanged 50 coins below show there was none.
    EXPECT_EQ(store->deliver("coins_unknown"), cbx::services::PurchaseProcessingResult::Complete);
    EXPECT_FLOAT_EQ(coin(), 50.0f);
    EXPECT_FALSE(shop().boughtWindow->activeSelf());
}

// The flag reads in reverse: "down" is false while the page is open and true once it is sent away.
TEST_F(Shop, ShopPageComesAndGoes) {
    startLevel(2);
    auto* animator = game().shopPage->get<cbx::Animator>();
    ASSERT_TRUE(engine->ui().press("shop-open"));
    EXPECT_FALSE(animator->getBool("down"));
    run(0.5);
    ASSERT_TRUE(engine->ui().press("shop-close"));
    EXPECT_TRUE(animator->getBool("down"));
}

} // namespace
