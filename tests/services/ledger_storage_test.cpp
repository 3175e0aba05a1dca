// The purchase ledger kept in a key-value storage (the browser's local storage): the same
// delivery rules as the file ledger, and a damaged stored ledger is never written over.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStorage.h"
#include "platform/engine/UI.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "scene/Scenes.h"

namespace {

using cbx::services::localPurchases;
using cbx::services::LocalPurchases;

// A ledger that is set aside goes under this key with ".unreadable-1" added. The tests below spell
// that name out in full, so change both together.
constexpr const char* kKey = "colorbox.purchases";

// Storage and preferences belong to the fixture and outlive the engines. Dropping one engine and
// calling boot() again therefore acts like closing the page and opening it anew, with only the
// stored data carried over.
class StoredLedger : public ::testing::Test {
  protected:
    std::shared_ptr<cbx::MemoryKeyValueStorage> storage =
        std::make_shared<cbx::MemoryKeyValueStorage>();
    std::shared_ptr<cbx::MemoryPrefStore> prefs = std::make_shared<cbx::MemoryPrefStore>();
    std::vector<std::string> warnings;

    std::unique_ptr<cbx::Engine> boot() {
        cbx::EngineConfig config;
        config.prefs = prefs;
        auto engine = std::make_unique<cbx::Engine>(config);
        // Set before the scene loads, so the scene's shop works on this ledger. The warnings
        // gather in the fixture across several boots.
        engine->services().purchases = std::make_shared<LocalPurchases>(
            storage, kKey, [this](const std::string& w) { warnings.push_back(w); });
        cbx::scene::registerScenes(*engine);
        engine->loadSceneNow("levelScene");
        frames(*engine, 10);
        return engine;
    }
    static void frames(cbx::Engine& engine, int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0 / 60.0);
    }
    // The coins are seeded once here and not in boot(), otherwise a second start would wipe out
    // what the first one credited.
    void SetUp() override {
        prefs->setInt("level", 2);
        prefs->setDouble("coin", 35.0);
    }
};

TEST_F(StoredLedger, APackPaidAndNotCreditedIsDeliveredOnceAtTheNextStart) {
    {
        auto engine = boot();
        ASSERT_TRUE(engine->ui().press("buy-1k"));
        ASSERT_TRUE(localPurchases(*engine)->approve());
        // the page closes here: the delivery never ran
    }
    EXPECT_EQ(prefs->getDouble("coin"), 35.0);
    const auto paid = nlohmann::json::parse(storage->values.at(kKey));
    EXPECT_EQ(paid["transactions"][0]["state"], "paid");
    // The first start takes 35 to 1035 and finishes the entry. A second delivery would show as
    // 2035.
    for (int start = 0; start < 2; ++start) {
        auto engine = boot();
        EXPECT_EQ(prefs->getDouble("coin"), 1035.0) << "start " << start;
    }
    const auto done = nlohmann::json::parse(storage->values.at(kKey));
    EXPECT_EQ(done["transactions"][0]["state"], "finished");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StoredLedger, ADamagedLedgerIsCopiedAsideWhenThereIsRoom) {
    // The length is given because building from a plain literal would stop at the first NUL, after
    // 29 characters. 31 takes the whole literal with its terminator, and the added "]}" makes 33
    // bytes that no JSON parser accepts.
    const std::string damaged = std::string("{\"next\": 2, \"transactions\": [\0", 31) + "]}";
    storage->values[kKey] = damaged;
    auto engine = boot();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("kept it as 'colorbox.purchases.unreadable-1'"), std::string::npos)
        << warnings[0];
    EXPECT_EQ(storage->values.at("colorbox.purchases.unreadable-1"), damaged);
    ASSERT_TRUE(engine->ui().press("buy-1k"));
    ASSERT_TRUE(localPurchases(*engine)->approve());
    frames(*engine, 5);
    EXPECT_EQ(prefs->getDouble("coin"), 1035.0);
}

TEST_F(StoredLedger, ADamagedLedgerThatCannotBeCopiedStaysAndNothingCanBeBought) {
    // It may hold a paid pack that a later build can still read: never written over.
    const std::string damaged = std::string("{\"next\": 2, \"transactions\": [\0", 31) + "]}";
    storage->values[kKey] = damaged;
    // 33 bytes of value and 18 of key make 51, just what the damaged entry itself takes, so a
    // second copy cannot fit.
    storage->quota = damaged.size() + std::string(kKey).size(); // full
    auto engine = boot();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("could not be kept aside"), std::string::npos) << warnings[0];
    ASSERT_TRUE(engine->ui().press("buy-1k"));
    // The card still opens and approve() still answers true, but no payment is recorded, so the
    // coins stay at 35.
    ASSERT_TRUE(localPurchases(*engine)->approve());
    frames(*engine, 5);
    EXPECT_EQ(prefs->getDouble("coin"), 35.0);
    EXPECT_TRUE(localPurchases(*engine)->ledger().empty()) << "nothing was paid";
    EXPECT_EQ(storage->values.at(kKey), damaged);
    // A single key also shows that the failed copy left no partial entry behind.
    EXPECT_EQ(storage->values.size(), 1u);
}

} // namespace
