// Restoring purchases: the ledger's redelivery run on demand delivers every purchase paid and
// not yet credited to the initialised listener, says how many it found, and finds none twice.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "tests/support/StoreListener.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace cbx::services;

// A listener that leaves a delivery pending until told to credit.
struct Wary : testsupport::CompletingListener {
    bool credits = false;
    int delivered = 0;
    PurchaseProcessingResult processPurchase(const PurchaseEvent&) override {
        ++delivered;
        return credits ? PurchaseProcessingResult::Complete : PurchaseProcessingResult::Pending;
    }
};

TEST(RestorePurchases, DeliversWhatIsPaidAndNotCreditedOnceTheStoreIsReady) {
    testsupport::TempDir dir;
    cbx::Engine engine;
    cbx::ObjectRef owner = engine.createObject("shop").ref();
    LocalPurchases store(dir.path());
    Wary shop;
    EXPECT_FALSE(store.restore().asked) << "nothing is initialised yet";
    auto config = ConfigurationBuilder::instance({"local"});
    config.addProduct("coins_1k", ProductType::NonConsumable);
    config.addProduct("coins_5k", ProductType::NonConsumable);
    store.initialize(owner, shop, config);
    EXPECT_FALSE(store.restore().asked) << "the store has not answered yet";
    store.pump(0);
    const auto none = store.restore();
    EXPECT_TRUE(none.asked);
    EXPECT_EQ(none.delivered, 0);
    for (const char* id : {"coins_1k", "coins_5k"}) {
        shop.controller->initiatePurchase(id);
        store.approve();
        store.pump(0);
    }
    ASSERT_EQ(shop.delivered, 2);
    shop.credits = true;
    const auto found = store.restore();
    EXPECT_TRUE(found.asked);
    EXPECT_EQ(found.delivered, 2);
    EXPECT_EQ(shop.delivered, 4);
    for (const auto& entry : store.ledger())
        EXPECT_TRUE(entry.finished) << entry.product;
    EXPECT_EQ(store.restore().delivered, 0) << "a credited purchase is never found again";
    // Its listener gone with the scene, the store is not asked.
    engine.destroy(owner);
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(store.restore().asked);
}

} // namespace
