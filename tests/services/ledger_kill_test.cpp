// The purchase ledger against a process killed around the game's coin write: a pack the game
// credited is never credited again, one it did not credit is delivered at the next start.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "scene/Scenes.h"
#include "tests/support/StoreListener.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace cbx::services;

using testsupport::TempDir;

enum class KillAt { BeforeCoinWrite, AfterCoinWrite };

// The real preference file, with the process killed at the first coin write once armed.
class KillingPrefs : public cbx::FilePrefStore {
  public:
    KillingPrefs(fs::path file, KillAt at) : FilePrefStore(std::move(file)), at_(at) {}
    bool armed = false;
    void setDouble(const std::string& key, double value) override {
        const bool kill = armed && key == "coin";
        if (kill && at_ == KillAt::BeforeCoinWrite)
            ::raise(SIGKILL);
        FilePrefStore::setDouble(key, value);
        if (kill && at_ == KillAt::AfterCoinWrite)
            ::raise(SIGKILL);
    }

  private:
    KillAt at_;
};

std::unique_ptr<cbx::Engine> boot(const fs::path& dir, std::shared_ptr<cbx::PrefStore> prefs) {
    cbx::EngineConfig config;
    config.dataDir = dir;
    config.prefs = std::move(prefs);
    auto engine = std::make_unique<cbx::Engine>(config);
    cbx::host::installServices(*engine);
    cbx::scene::registerScenes(*engine);
    engine->loadSceneNow("levelScene");
    return engine;
}

void frames(cbx::Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
        engine.frame(1.0 / 60.0);
}

// In a child process: level 2 with 35 coins, the 1000 pack bought and approved, the child
// killed at `at`. Returns how the child ended.
int buyAndKill(const fs::path& dir, KillAt at) {
    {
        cbx::FilePrefStore seed(dir / "prefs.txt");
        seed.setInt("level", 2);
        seed.setInt("propeller", 2);
        seed.setFloat("coin", 35.0f);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        auto prefs = std::make_shared<KillingPrefs>(dir / "prefs.txt", at);
        auto engine = boot(dir, prefs);
        frames(*engine, 10);
        if (!engine->ui().press("buy-1k") || !localPurchases(*engine) ||
            !localPurchases(*engine)->approve())
            ::_exit(2);
        prefs->armed = true;
        frames(*engine, 10);
        ::_exit(3); // the delivery never wrote the coins
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

nlohmann::json ledgerFile(const fs::path& dir) {
    return nlohmann::json::parse(testsupport::readFile(dir / "purchases.json"));
}

int countLinesWith(cbx::Engine& engine, const std::string& part) {
    int n = 0;
    for (const auto& line : engine.log().lines())
        n += line.find(part) != std::string::npos;
    return n;
}

struct KillCase {
    const char* name;
    KillAt at;
    float coinsAfterKill; // the stored coins when the next start finds the unfinished entry
    float coinsAtNextStart;
    int creditLines; // "1000 coins bought" at the next start
    bool warned;     // the balance matched neither side of the credit
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class LedgerKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(LedgerKillTest, TheNextStartCreditsThePackExactlyOnce) {
    const KillCase& c = GetParam();
    TempDir dir;
    const int status = buyAndKill(dir.path(), c.at);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed at the coin write (exit " << WEXITSTATUS(status) << ")";
    {
        const auto ledger = ledgerFile(dir.path());
        ASSERT_EQ(ledger["transactions"].size(), 1u);
        const auto& entry = ledger["transactions"][0];
        EXPECT_EQ(entry.value("state", ""), "paid");
        EXPECT_EQ(entry.value("balanceBefore", -1.0), 35.0);
        EXPECT_EQ(entry.value("amount", -1.0), 1000.0);
    }
    {
        cbx::FilePrefStore prefs(dir.path() / "prefs.txt");
        if (prefs.getFloat("coin") != c.coinsAfterKill) // something else changed the coins
            prefs.setFloat("coin", c.coinsAfterKill);
    }
    for (int start = 0; start < 2; ++start) {
        auto prefs = std::make_shared<cbx::FilePrefStore>(dir.path() / "prefs.txt");
        auto engine = boot(dir.path(), prefs);
        frames(*engine, 10);
        EXPECT_FLOAT_EQ(prefs->getFloat("coin"), c.coinsAtNextStart) << "start " << start;
        EXPECT_EQ(countLinesWith(*engine, "1000 coins bought"), start == 0 ? c.creditLines : 0)
            << "start " << start;
        EXPECT_EQ(countLinesWith(*engine, "neither 35 from before its credit nor 1035") > 0,
                  start == 0 && c.warned)
            << "start " << start;
        const auto* store = localPurchases(*engine);
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->ledger().size(), 1u);
        EXPECT_TRUE(store->ledger()[0].finished);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kills, LedgerKillTest,
    ::testing::Values(KillCase{"BeforeCoinWrite", KillAt::BeforeCoinWrite, 35, 1035, 1, false},
                      KillCase{"AfterCoinWrite", KillAt::AfterCoinWrite, 1035, 1035, 0, false},
                      // Coins changed by something else: the purchase is kept, not lost.
                      KillCase{"CoinsChangedMeanwhile", KillAt::BeforeCoinWrite, 85, 1085, 1,
                               true}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

// A listener that tells its balance, crediting in memory.
struct Wallet : testsupport::CompletingListener, CreditBalance {
    double coins = 35.0;
    int credited = 0;
    PurchaseProcessingResult processPurchase(const PurchaseEvent&) override {
        ++credited;
        coins += 1000.0;
        return PurchaseProcessingResult::Complete;
    }
    double creditBalance() const override { return coins; }
    const CreditBalance* balance() const override { return this; }
    std::optional<double> creditAmount(const std::string&) const override { return 1000.0; }
};

TEST(LedgerNoteTest, AHandOverThatCannotBeRecordedWaitsAndIsTriedAgain) {
    TempDir dir;
    cbx::Engine engine;
    cbx::ObjectRef owner = engine.createObject("shop").ref();
    std::vector<std::string> warnings;
    LocalPurchases store(dir.path(), [&](const std::string& w) { warnings.push_back(w); });
    Wallet wallet;
    auto config = ConfigurationBuilder::instance({"local"});
    config.addProduct("coins_1k", ProductType::NonConsumable);
    store.initialize(owner, wallet, config);
    store.pump(0);
    ASSERT_TRUE(wallet.controller);
    wallet.controller->initiatePurchase("coins_1k");
    ASSERT_TRUE(store.approve());
    // The ledger can no longer be replaced: a folder now stands where the file was.
    fs::remove(dir.path() / "purchases.json");
    fs::create_directories(dir.path() / "purchases.json" / "busy");
    store.pump(1);
    store.pump(1.5); // tried again at once, then each second
    EXPECT_EQ(wallet.credited, 0);
    EXPECT_DOUBLE_EQ(wallet.coins, 35.0);
    ASSERT_EQ(store.ledger().size(), 1u);
    EXPECT_FALSE(store.ledger()[0].finished);
    EXPECT_FALSE(store.ledger()[0].balanceBefore.has_value());
    ASSERT_EQ(warnings.size(), 2u) << "each failure said once";
    EXPECT_NE(warnings[0].find("cannot be written (Is a directory)"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("delivery could not be recorded"), std::string::npos) << warnings[1];

    // The disk writes again: the pack is delivered once, and finished.
    fs::remove_all(dir.path() / "purchases.json");
    store.pump(2.6);
    store.pump(4);
    EXPECT_EQ(wallet.credited, 1);
    EXPECT_DOUBLE_EQ(wallet.coins, 1035.0);
    EXPECT_TRUE(store.ledger()[0].finished);
    EXPECT_NE(warnings.back().find("written again"), std::string::npos) << warnings.back();
    EXPECT_EQ(ledgerFile(dir.path())["transactions"][0]["state"], "finished");
}

} // namespace
