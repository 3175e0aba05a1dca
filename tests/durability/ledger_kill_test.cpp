// The purchase ledger survives being killed at any point of a write: after each of 1000 kills
// it reads as a complete ledger that holds every purchase the child reported as paid, finished
// where the child reported it finished, numbered without a gap, and at most one step ahead.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "tests/durability/KillHarness.h"
#include "tests/support/StoreListener.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace cbx::services;

constexpr int kKills = 1000;
// A fresh ledger now and then keeps the file, and so each write, small.
constexpr int kKillsPerLedger = 100;
constexpr char kProduct[] = "coins_500";

// Reports are paid * 2 (a purchase written as paid) and finished * 2 + 1 (written finished).
std::int64_t paidReport(std::size_t count) { return static_cast<std::int64_t>(count) * 2; }
std::int64_t finishedReport(std::size_t count) { return static_cast<std::int64_t>(count) * 2 + 1; }

std::size_t finishedCount(const LocalPurchases& store) {
    std::size_t n = 0;
    for (const auto& e : store.ledger())
        n += e.finished ? 1 : 0;
    return n;
}

// Buys and credits in a loop, reporting each ledger write once it has returned.
[[noreturn]] void buyForever(const std::filesystem::path& dir, const durability::Report& report) {
    cbx::Engine engine;
    cbx::Object& owner = engine.createObject("shop");
    testsupport::CompletingListener listener;
    LocalPurchases store(dir, [](const std::string&) { ::_exit(4); });
    store.initialize(owner.ref(), listener,
                     ConfigurationBuilder::instance(store.standardModule())
                         .addProduct(kProduct, ProductType::Consumable));
    store.pump(0.0); // initialised; purchases paid before the last kill are credited now
    if (!listener.controller)
        ::_exit(5);
    report(finishedReport(finishedCount(store)));
    for (;;) {
        listener.controller->initiatePurchase(kProduct);
        if (!store.approve())
            ::_exit(6);
        report(paidReport(store.ledger().size()));
        store.pump(0.0);
        report(finishedReport(finishedCount(store)));
    }
}

TEST(LedgerKill, EveryKillLeavesEveryReportedPurchase) {
    durability::KillHarness harness(20240602);
    std::optional<testsupport::TempDir> dir; // a fresh one every kKillsPerLedger kills
    std::size_t paid = 0, finished = 0;      // as last reported or read
    int torn = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        if (kill % kKillsPerLedger == 0) {
            dir.emplace("colorbox-ledger-kill");
            paid = finished = 0;
        }
        auto outcome =
            harness.killOnce([&](const durability::Report& r) { buyForever(dir->path(), r); });
        for (std::int64_t r : outcome.reported) {
            if (r % 2 == 0)
                paid = std::max(paid, static_cast<std::size_t>(r / 2));
            else
                finished = std::max(finished, static_cast<std::size_t>(r / 2));
        }
        torn += durability::takeLeftTemps(dir->path(), "purchases.json") ? 1 : 0;

        std::string warning;
        LocalPurchases read(dir->path(), [&](const std::string& w) { warning = w; });
        ASSERT_TRUE(warning.empty()) << "kill " << kill << ": " << warning;
        const auto& ledger = read.ledger();
        ASSERT_GE(ledger.size(), paid) << "kill " << kill << ": a purchase reported paid is lost";
        ASSERT_LE(ledger.size(), paid + 1) << "kill " << kill << ": purchases never made";
        for (std::size_t i = 0; i < ledger.size(); ++i) {
            ASSERT_EQ(ledger[i].transaction, "local-" + std::to_string(i + 1)) << "kill " << kill;
            ASSERT_EQ(ledger[i].product, kProduct) << "kill " << kill;
        }
        const std::size_t done = finishedCount(read);
        ASSERT_GE(done, finished) << "kill " << kill << ": a credited purchase reads unfinished";
        ASSERT_LE(done, finished + 1) << "kill " << kill;
        paid = ledger.size();
        finished = done;
    }
    std::cout << torn << " of " << kKills << " kills left a write half done\n";
    EXPECT_GT(torn, 0);
}

} // namespace
