// The purchase ledger whatever its file says, and coin balances where a float loses whole
// numbers: a paid pack is credited exactly once, never lost and never doubled.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "tests/support/TestSupport.h"

using cbx::game::gameControllerScript;

namespace {

namespace fs = std::filesystem;
using cbx::services::localPurchases;
using testsupport::TempDir;

// The directory and the preference store outlive the engine, so calling boot() again acts as a
// restart of the game with the same ledger file and the same balance.
class LedgerScene : public ::testing::Test {
  protected:
    TempDir dir;
    std::shared_ptr<cbx::MemoryPrefStore> prefs = std::make_shared<cbx::MemoryPrefStore>();
    std::unique_ptr<cbx::Engine> engine;

    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the next boot. It replaces any earlier ledger.
    void writeLedger(const std::string& text) {
        std::ofstream(dir.path() / "purchases.json", std::ios::binary) << text;
    }
    // Sets a fresh balance before starting; the overload without arguments keeps whatever balance
    // is stored, which a restart needs.
    void boot(double coins) {
        prefs->setInt("level", 2);
        cbx::scene::markAllIntroduced(*prefs);
        prefs->setDouble("coin", coins);
        boot();
    }
    void boot() {
        // The old engine goes first, so two engines never share the directory and the store.
        engine.reset();
        cbx::EngineConfig config;
        config.dataDir = dir.path();
        config.prefs = prefs;
        engine = std::make_unique<cbx::Engine>(config);
        // Services and scene registration both precede the load: the scene is loaded by name, and
        // its scripts find the store in place when they start.
        cbx::host::installServices(*engine);
        cbx::scene::registerScenes(*engine);
        engine->loadSceneNow("levelScene");
        // Tests read the balance and the log right after boot, so start-up handling of the ledger
        // has to finish within these frames.
        frames(10);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(1.0 / 60.0);
    }
    // Presses the 1000 pack and approves it; false when no confirm card came up.
    bool buy1k() {
        if (!engine->ui().press("buy-1k"))
            return false;
        auto* store = localPurchases(*engine);
        if (!store || !store->approve())
            return false;
        // Gives the scene time to credit the approved pack before the caller reads the balance.
        frames(5);
        return true;
    }
    // Matches part of a line, so tests need not repeat the full message.
    int linesWith(const std::string& part) {
        int n = 0;
        for (const auto& line : engine->log().lines())
            n += line.find(part) != std::string::npos;
        return n;
    }
    // Reads the file again on each call, so it shows what was really saved; text that is not JSON
    // throws.
    nlohmann::json ledgerFile() {
        return nlohmann::json::parse(testsupport::readFile(dir.path() / "purchases.json"));
    }
};

// The highest id in the file is 3, so the purchase becomes local-4 and "next" moves to 5. Trusting
// the stored 1 would reuse local-1, a transaction already finished, and the paid pack could be
// taken for an old one.
TEST_F(LedgerScene, ANextThatIsNotAboveTheIdsStillGivesANewPurchaseItsOwnId) {
    // Written by hand or by an older build: "next" names a transaction the ledger already has.
    writeLedger(R"({"next": 1, "transactions": [
        {"transaction": "local-1", "product": "coins_1k", "state": "finished"},
        {"transaction": "local-3", "product": "coins_500", "state": "finished"}]})");
    boot(35.0);
    ASSERT_TRUE(buy1k());
    EXPECT_EQ(prefs->getDouble("coin"), 1035.0);
    EXPECT_EQ(linesWith("1000 coins bought"), 1);
    EXPECT_EQ(linesWith("new purchases are numbered after it"), 1);
    const auto ledger = ledgerFile();
    ASSERT_EQ(ledger["transactions"].size(), 3u);
    EXPECT_EQ(ledger["transactions"][2]["transaction"], "local-4");
    EXPECT_EQ(ledger["transactions"][2]["state"], "finished");
    EXPECT_EQ(ledger["next"], 5);
}

// The cases repeat a top-level key, a key inside one transaction, and a transaction id across two
// entries. The last two also hold a "paid" entry, so a lenient reader could credit 1000 coins.
TEST_F(LedgerScene, AKeyOrATransactionWrittenTwiceIsDamageKeptAside) {
    const char* damaged[] = {
        R"({"next": 2, "next": 9, "transactions": []})",
        R"({"next": 3, "transactions": [{"transaction": "local-1", "transaction": "local-2",
            "product": "coins_1k", "state": "paid"}]})",
        R"({"next": 3, "transactions": [
            {"transaction": "local-1", "product": "coins_1k", "state": "finished"},
            {"transaction": "local-1", "product": "coins_1k", "state": "paid"}]})",
    };
    for (const char* text : damaged) {
        // An empty directory for each case keeps the set-aside name at "-1" and hides the previous
        // case's files.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        writeLedger(text);
        boot(35.0);
        EXPECT_EQ(linesWith("cannot be read"), 1) << text;
        EXPECT_EQ(linesWith("written twice"), 1) << text;
        // The set-aside copy must match byte for byte, so nothing of the player's record is lost.
        EXPECT_EQ(testsupport::readFile(dir.path() / "purchases.json.unreadable-1"), text);
        EXPECT_EQ(prefs->getDouble("coin"), 35.0) << "nothing is credited from a damaged ledger";
    }
}

TEST_F(LedgerScene, ALedgerThatIsNoRegularFileOrTooLargeIsKeptAsideWithoutBeingRead) {
    const fs::path file = dir.path() / "purchases.json";
    for (const char* kind : {"fifo", "too large"}) {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); // reading it would wait for ever
        } else {
            std::ofstream out(file, std::ios::binary);
            // 17 MiB of blanks inside an otherwise valid ledger, so its size is the only ground
            // for refusing it.
            out << R"({"next": 1, "transactions": [)" << std::string(17u << 20, ' ') << "]}";
        }
        boot(35.0);
        EXPECT_EQ(linesWith("cannot be read"), 1) << kind;
        EXPECT_TRUE(fs::exists(dir.path() / "purchases.json.unreadable-1")) << kind;
        // Setting the bad ledger aside must not block the shop: a purchase still works and leaves
        // a regular file at the old path.
        ASSERT_TRUE(buy1k()) << kind;
        EXPECT_EQ(prefs->getDouble("coin"), 1035.0) << kind;
        EXPECT_TRUE(fs::is_regular_file(file)) << kind;
    }
}

TEST_F(LedgerScene, ABalanceAboveWhatAFloatHoldsIsCreditedExactlyAndRecognisedAfterAKill) {
    // 2^26 + 1: a float holds only every eighth whole number here.
    const double start = 67108865.0;
    // Squeezed through a float, 67108865 would become 67108864 and the sum 67109864, one coin
    // short of the 67109865 expected below.
    boot(start);
    ASSERT_TRUE(buy1k());
    EXPECT_EQ(prefs->getDouble("coin"), start + 1000.0);
    EXPECT_EQ(gameControllerScript::coinText(gameControllerScript::storedCoins(*prefs)),
              "67109865");
    // As if the process had died after the credit and before the finished mark.
    auto ledger = ledgerFile();
    ASSERT_EQ(ledger["transactions"].size(), 1u);
    EXPECT_EQ(ledger["transactions"][0]["balanceBefore"], start);
    // The stored balance already equals balanceBefore + 1000, so the restart has to see that this
    // pack was credited and only mark it finished.
    ledger["transactions"][0]["state"] = "paid";
    writeLedger(ledger.dump());
    boot();
    EXPECT_EQ(prefs->getDouble("coin"), start + 1000.0);
    // The log belongs to the new engine, so the first purchase's line is not counted; a hit here
    // would mean a second credit.
    EXPECT_EQ(linesWith("1000 coins bought"), 0);
    EXPECT_EQ(linesWith("neither"), 0);
    EXPECT_TRUE(localPurchases(*engine)->ledger()[0].finished);
}

struct CapCase {
    std::int64_t below; // the balance, this far below the most coins kept
    // Whether the confirm card is expected to come up for the 1000 pack.
    bool sold;
};

class CoinCap : public LedgerScene, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CoinCap, APackThatWouldPassTheMostCoinsKeptIsNotSold) {
    // The limit is 2^53, up to which a double holds every whole number, so balances next to it can
    // still be compared exactly.
    const std::int64_t top = gameControllerScript::kMaxCoins;
    const std::int64_t balance = top - GetParam().below;
    boot(static_cast<double>(balance));
    // The press itself succeeds in every case; a refusal shows only in the missing confirm card.
    ASSERT_TRUE(engine->ui().press("buy-1k"));
    auto* store = localPurchases(*engine);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->confirming(), GetParam().sold);
    if (GetParam().sold) {
        ASSERT_TRUE(store->approve());
        frames(5);
    }
    const std::int64_t expected = GetParam().sold ? balance + 1000 : balance;
    // Checked both as whole coins and as the raw stored double, so a rounding in either would
    // show.
    EXPECT_EQ(gameControllerScript::storedCoins(*prefs), expected);
    EXPECT_EQ(prefs->getDouble("coin"), static_cast<double>(expected));
    EXPECT_EQ(linesWith("is not sold: the balance would pass 9007199254740992 coins"),
              GetParam().sold ? 0 : 1);
    // A refused pack must leave no transaction behind, or a later start could find one to settle.
    EXPECT_EQ(store->ledger().size(), GetParam().sold ? 1u : 0u) << "nothing is paid for";
}

// 1000 below lands exactly on the limit and is sold; 999 below would pass it by one coin and is
// not; 0 starts at the limit.
INSTANTIATE_TEST_SUITE_P(Boundary, CoinCap,
                         ::testing::Values(CapCase{1000, true}, CapCase{999, false},
                                           CapCase{0, false}));

} // namespace
