// The local services: the advertising network's loads, card and reward, the store's ledger
// across a kill, the ad unit configuration, and the script commands that drive them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Assets/coinMultiplierScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/ads/LocalAds.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "platform/services/review/LocalReview.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "tests/support/JsonLines.h"
#include "tests/support/StoreListener.h"
#include "tests/support/TestSupport.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

using cbx::game::gameControllerScript;

namespace {

namespace fs = std::filesystem;
using namespace cbx::services;

using testsupport::TempDir;

// Records the callbacks in the order they arrive, so a test can compare whole sequences. The
// handlers keep a pointer to this object, so it must stay in place while ads may still call them.
struct AdLog {
    std::vector<std::string> events;
    RewardedAdHandlers handlers() {
        RewardedAdHandlers h;
        h.loaded = [this](const std::string&) { events.push_back("loaded"); };
        h.loadFailed = [this](const std::string&, const AdError&) { events.push_back("failed"); };
        h.displayed = [this](const std::string&) { events.push_back("displayed"); };
        h.hidden = [this](const std::string&) { events.push_back("hidden"); };
        h.displayFailed = [this](const std::string&, const AdError&) {
            events.push_back("displayFailed");
        };
        h.rewardReceived = [this](const std::string&, const AdReward&) {
            events.push_back("reward");
        };
        return h;
    }
};

// The times given to pump() are points on a clock, not steps. The load asked for at 0.0 is not
// ready at 0.4 and is ready at 0.5, and the two requests give a single "loaded".
TEST(LocalAdsTest, LoadsAfterTheirDelayOrFailWithoutFill) {
    cbx::Engine engine;
    cbx::ObjectRef owner = engine.createObject("owner").ref();
    LocalAds ads;
    AdLog log;
    ads.subscribeRewarded(owner, log.handlers());
    ads.pump(0.0);
    ads.loadRewarded("r");
    ads.loadRewarded("r"); // harmless while loading
    ads.pump(0.4);
    EXPECT_FALSE(ads.isRewardedReady("r"));
    ads.pump(0.5);
    EXPECT_TRUE(ads.isRewardedReady("r"));
    EXPECT_EQ(log.events, std::vector<std::string>{"loaded"});
    ads.setFill(false); // drops what is loaded
    EXPECT_FALSE(ads.isRewardedReady("r"));
    ads.loadRewarded("r");
    // Without fill the request is still answered after its delay, with "failed" in place of
    // "loaded".
    ads.pump(1.0);
    EXPECT_EQ(log.events.back(), "failed");
    // The subscription is tied to its owner. The frame lets the destruction take effect, and the
    // next pumps then find no living owner and drop the subscriber.
    engine.destroy(owner);
    engine.frame(1.0 / 60.0);
    ads.loadRewarded("r");
    ads.pump(2.0); // nobody left to tell
    EXPECT_EQ(ads.rewardedSubscribers(), 0u);
}

TEST(LocalAdsTest, RewardOnlyWhenWatchedToTheEnd) {
    cbx::Engine engine;
    cbx::ObjectRef owner = engine.createObject("owner").ref();
    LocalAds ads;
    AdLog log;
    ads.subscribeRewarded(owner, log.handlers());
    // Loads at the given time, shows half a second later when the ad is ready, and clears the log
    // once the card is up. Only what closing the card causes is left to compare. Each call needs a
    // later time than the pumps before it.
    auto showOne = [&](double at) {
        ads.loadRewarded("r");
        ads.pump(at);
        ads.pump(at + 0.5);
        ads.showRewarded("r", "rw", "");
        ads.pump(at + 0.6);
        log.events.clear();
    };
    showOne(0.0);
    ASSERT_TRUE(ads.showing());
    // The card has been up for about 2.5 seconds here, which is less than the countdown. In the
    // second round, from 10.5 to 16.0, it has run out.
    ads.pump(3.0);
    ads.closeByPlayer(); // before the countdown ran out
    ads.pump(3.1);
    EXPECT_EQ(log.events, std::vector<std::string>{"hidden"});

    showOne(10.0);
    ads.pump(16.0);
    EXPECT_EQ(ads.secondsLeft(), 0.0);
    ads.closeByPlayer();
    ads.pump(16.1);
    // The order is checked too: the reward comes before the card is reported hidden.
    EXPECT_EQ(log.events, (std::vector<std::string>{"reward", "hidden"}));

    // The ad shown before was used up, so with no new load this show is answered by a failure.
    ads.showRewarded("r", "rw", ""); // nothing loaded
    ads.pump(17.0);
    EXPECT_EQ(log.events.back(), "displayFailed");
}

// A listener that credits coins into a counter and answers complete.
struct Counter : testsupport::CompletingListener {
    int credited = 0;
    std::vector<std::string> failures;
    void onInitializeFailed(InitializationFailureReason,
                            const std::optional<std::string>&) override {
        failures.push_back("init");
    }
    // Answering complete lets the store mark the entry finished, so a count above one would mean
    // the same pack was credited twice.
    PurchaseProcessingResult processPurchase(const PurchaseEvent&) override {
        ++credited;
        return PurchaseProcessingResult::Complete;
    }
    // Keeps the reasons in the order they came, under the same list as "init".
    void onPurchaseFailed(const Product&, PurchaseFailureReason reason,
                          const std::optional<std::string>&) override {
        failures.push_back(failureReasonName(reason));
    }
};

// The products offered to the store. The tests rely on "coins_none" not being among them.
ConfigurationBuilder packs() {
    auto b = ConfigurationBuilder::instance({"local"});
    for (const char* id : {"coins_500", "coins_1k", "coins_5k", "coins_10k"})
        b.addProduct(id, ProductType::NonConsumable);
    return b;
}

TEST(LocalPurchasesTest, PaidButNotCreditedIsDeliveredAgainAndNeverTwice) {
    TempDir dir;
    cbx::Engine engine;
    cbx::ObjectRef owner = engine.createObject("shop").ref();
    {
        // Paid, then killed before the delivery reached the game.
        LocalPurchases store(dir.path());
        Counter shop;
        store.initialize(owner, shop, packs());
        // The store answers initialize() only when pumped. Until then the listener has no
        // controller to buy with.
        store.pump(0);
        ASSERT_TRUE(shop.controller);
        EXPECT_EQ(shop.controller->product("coins_1k")->metadata.localizedPrice, 4.99);
        shop.controller->initiatePurchase("coins_1k");
        ASSERT_TRUE(store.confirming());
        // Approval writes the payment to the ledger, while the delivery waits for the next pump.
        // None follows, so leaving the scope stands for the kill with the pack paid and not
        // credited.
        store.approve();
        EXPECT_EQ(shop.credited, 0);
    }
    // Each start has a new store and a new counter, so only the file in the folder links them. The
    // first finds the paid entry and delivers it during pump(0), the second finds it finished and
    // delivers nothing.
    for (int start = 0; start < 2; ++start) {
        LocalPurchases store(dir.path());
        Counter shop;
        store.initialize(owner, shop, packs());
        store.pump(0);
        EXPECT_EQ(shop.credited, start == 0 ? 1 : 0) << "start " << start;
        ASSERT_EQ(store.ledger().size(), 1u);
        EXPECT_TRUE(store.ledger()[0].finished);
    }
}

// Walks through four refusals in a row on one store. The expected list follows the order of the
// calls, so moving one means moving its reason too.
TEST(LocalPurchasesTest, CancelFailAndBusyCardCreditNothing) {
    TempDir dir;
    cbx::Engine engine;
    cbx::ObjectRef owner = engine.createObject("shop").ref();
    LocalPurchases store(dir.path());
    Counter shop;
    store.initialize(owner, shop, packs());
    store.pump(0);
    shop.controller->initiatePurchase("coins_500");
    shop.controller->initiatePurchase("coins_5k"); // the first card is still up
    // Cancels the coins_500 card, since the refused coins_5k request did not replace it. The card
    // is then free for coins_10k.
    store.cancel();
    shop.controller->initiatePurchase("coins_10k");
    store.fail();
    shop.controller->initiatePurchase("coins_none");
    store.pump(1);
    EXPECT_EQ(shop.credited, 0);
    EXPECT_EQ(shop.failures, (std::vector<std::string>{"ExistingPurchasePending", "UserCancelled",
                                                       "PaymentDeclined", "ProductUnavailable"}));
    // Only a paid purchase enters the ledger, so refused and cancelled ones leave no entry to
    // deliver later.
    EXPECT_TRUE(store.ledger().empty());

    // The same store is initialised again with a new listener, which alone should hear of this
    // failure.
    store.setInitializationFails(true);
    Counter again;
    store.initialize(owner, again, packs());
    store.pump(2);
    EXPECT_EQ(again.failures, std::vector<std::string>{"init"});
}

TEST(LocalPurchasesTest, AnUnreadableLedgerIsKeptAside) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store reads it.
    std::ofstream(dir.path() / "purchases.json") << "{ not json";
    std::vector<std::string> warnings;
    // The ledger is read in the constructor, so the warning and the renamed file are there without
    // any pump.
    LocalPurchases store(dir.path(), [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.path() / "purchases.json.unreadable-1"));
    EXPECT_TRUE(store.ledger().empty());

    // A second damaged ledger goes beside the first one, which may hold unpaid purchases.
    std::ofstream(dir.path() / "purchases.json") << "[ also broken";
    LocalPurchases again(dir.path(), [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(warnings.size(), 2u);
    std::ifstream first(dir.path() / "purchases.json.unreadable-1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "{ not json");
    EXPECT_TRUE(fs::exists(dir.path() / "purchases.json.unreadable-2"));
}

// Each value is valid JSON, so the refusal comes from the check on the counter and not from the
// parser. The first is about 2.2e56, far beyond a 64-bit integer, and the others are negative,
// fractional and a string.
TEST(LocalPurchasesTest, ATransactionCounterThatIsNotAWholeNumberMakesTheLedgerUnreadable) {
    for (const char* next : {"2222222222222E044", "-3", "1.5", "\"7\""}) {
        // A new folder for each value, so the file set aside is number 1 each time.
        TempDir dir;
        std::ofstream(dir.path() / "purchases.json")
            << "{\"next\": " << next << ", \"transactions\": []}";
        std::vector<std::string> warnings;
        LocalPurchases store(dir.path(), [&](const std::string& w) { warnings.push_back(w); });
        EXPECT_EQ(warnings.size(), 1u) << next;
        EXPECT_TRUE(fs::exists(dir.path() / "purchases.json.unreadable-1")) << next;
    }
}

// One read covers three sources: rewarded comes from the file, interstitial from the environment,
// and banner falls back to the built-in id because "short" is not a valid one. That refusal is the
// single warning expected.
TEST(AdUnitsTest, FromTheSettingsFileTheEnvironmentOrBuiltIn) {
    TempDir dir;
    const AdUnits builtIn = defaultAdUnits();
    for (const std::string& id : {builtIn.rewarded, builtIn.banner, builtIn.interstitial})
        EXPECT_TRUE(isAdUnitId(id));
    EXPECT_EQ(readAdUnits(dir.path()).rewarded, builtIn.rewarded);

    std::ofstream(dir.path() / "ads.txt") << "# units\nrewarded=0123456789abcdef\nbanner=short\n";
    std::vector<std::string> warnings;
    ::setenv("COLORBOX_AD_INTERSTITIAL", "fedcba9876543210", 1);
    // Read while the variable is set. It is removed straight after, so later tests in this process
    // do not pick it up.
    const AdUnits units =
        readAdUnits(dir.path(), [&](const std::string& w) { warnings.push_back(w); });
    ::unsetenv("COLORBOX_AD_INTERSTITIAL");
    EXPECT_EQ(units.rewarded, "0123456789abcdef");
    EXPECT_EQ(units.banner, builtIn.banner);
    EXPECT_EQ(units.interstitial, "fedcba9876543210");
    EXPECT_EQ(warnings.size(), 1u);
}

// The level scene with the local services, driven like a player.
class LocalScene : public ::testing::Test {
  protected:
    // Declared before the engine, so it is destroyed after it and the folder outlasts the services
    // that keep files there.
    TempDir dir;
    std::unique_ptr<cbx::Engine> engine;
    // The preferences are written before the scene loads, so the level starts with these values.
    void start(float coins) {
        cbx::EngineConfig config;
        config.dataDir = dir.path();
        engine = std::make_unique<cbx::Engine>(config);
        engine->prefs().setInt("level", 2);
        cbx::scene::markAllIntroduced(engine->prefs());
        engine->prefs().setFloat("coin", coins);
        cbx::host::installServices(*engine);
        cbx::scene::registerScenes(*engine);
        engine->loadSceneNow("levelScene");
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 seconds gives 6.5, cut to 6 frames. Without
        // it, a product just under a whole number would lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            engine->frame(1.0 / 60.0);
    }
};

TEST_F(LocalScene, MultiplierPaidThroughTheAdCard) {
    start(0.0f);
    auto* ads = localAds(*engine);
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->bannerVisible());
    auto* game = engine->find("gameController").get<gameControllerScript>();
    // Opens the win window directly instead of playing the level. The second that follows is
    // longer than the half second an ad needs to load.
    game->levelWonUi->setActive(true);
    run(1.0);
    ASSERT_TRUE(engine->ui().press("multiplier"));
    run(0.1);
    ASSERT_TRUE(ads->showing());
    EXPECT_TRUE(engine->find("adCard"));
    ASSERT_TRUE(engine->ui().press("ad-close")); // too early: no reward
    run(0.1);
    EXPECT_FLOAT_EQ(engine->prefs().getFloat("coin"), 0.0f);
    EXPECT_FALSE(engine->find("adCard"));
    run(1.0); // a new ad has loaded; the bar stays stopped
    ASSERT_TRUE(engine->ui().press("multiplier"));
    run(0.1);
    // Stands in for waiting out the countdown and closing the card, so the reward is paid without
    // pressing "ad-close".
    ads->finish();
    run(0.1);
    const float coin = engine->prefs().getFloat("coin");
    // The amount depends on where the bar stopped, so any of the three payouts is accepted.
    EXPECT_TRUE(coin == 25.0f || coin == 30.0f || coin == 40.0f) << coin;
}

// Uses its own engine, because the script loads the scene with its "start" line after setting the
// preferences. From the fixture it takes only the folder.
TEST_F(LocalScene, ScriptBuysAPackThroughTheConfirmCard) {
    std::stringstream script(
        "prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 introRemovedCell=1 "
        "level=2 coin=35\nstart\nwait 0.5\npress shop-open\nwait 0.5\npress buy-1k\n"
        "dump\nstore approve\ndump\npress bought-close\ndump\nads fill=off\nwait 1\ndump\n");
    cbx::EngineConfig config;
    config.dataDir = dir.path();
    cbx::Engine e(config);
    cbx::host::installServices(e);
    cbx::scene::registerScenes(e);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    std::stringstream out, err;
    ASSERT_EQ(runner.run(script, e, out, err), 0) << err.str();
    const std::vector<nlohmann::json> dumps = testsupport::jsonObjectLines(out.str());
    // One dump for each step: confirm card open, pack approved, bought window closed, ads without
    // fill. Adding a dump to the script shifts the indexes below.
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_TRUE(dumps[0]["windows"]["storeCard"]);
    EXPECT_TRUE(dumps[0]["windows"]["shop"]);
    // The script has no wait between approving and this dump, so the coins must already be
    // credited by then.
    EXPECT_EQ(dumps[1]["coin"], 1035.0);
    EXPECT_TRUE(dumps[1]["windows"]["bought"]);
    EXPECT_FALSE(dumps[1]["windows"]["storeCard"]);
    EXPECT_FALSE(dumps[2]["windows"]["bought"]);
    EXPECT_TRUE(fs::exists(dir.path() / "purchases.json"));
}

TEST_F(LocalScene, KilledBetweenPaymentAndCreditTheNextStartCreditsOnce) {
    // Held by the test and handed to each engine, so the coins survive the simulated kill in
    // memory while the ledger survives in the folder.
    auto prefs = std::make_shared<cbx::MemoryPrefStore>();
    prefs->setInt("level", 2);
    cbx::scene::markAllIntroduced(*prefs);
    prefs->setFloat("coin", 35.0f);
    auto boot = [&] {
        cbx::EngineConfig config;
        config.dataDir = dir.path();
        config.prefs = prefs;
        auto e = std::make_unique<cbx::Engine>(config);
        cbx::host::installServices(*e);
        cbx::scene::registerScenes(*e);
        e->loadSceneNow("levelScene");
        return e;
    };
    {
        auto e = boot();
        // These frames let the store answer its initialisation before the buy button is pressed.
        // After the approval no frame runs, which keeps the delivery from happening.
        for (int i = 0; i < 10; ++i)
            e->frame(1.0 / 60.0);
        ASSERT_TRUE(e->ui().press("buy-1k"));
        ASSERT_TRUE(localPurchases(*e)->approve());
        // killed here: the delivery never ran
    }
    EXPECT_FLOAT_EQ(prefs->getFloat("coin"), 35.0f);
    // Both starts must show 35 + 1000. If the second delivered the entry again, it would show
    // 2035.
    for (int start = 0; start < 2; ++start) {
        auto e = boot();
        for (int i = 0; i < 10; ++i)
            e->frame(1.0 / 60.0);
        EXPECT_FLOAT_EQ(prefs->getFloat("coin"), 1035.0f) << "start " << start;
    }
}

} // namespace
