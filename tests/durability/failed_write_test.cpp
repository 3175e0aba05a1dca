// A disk that says no: each file call of a first start, a win, a continue, a purchase and a
// purchase then a win is failed in turn (ENOSPC for a write, EIO for the others), one at a
// time, in a game run as the binary runs it (lock, start, script, replay). Two restarts
// follow without faults. A bought pack is then there exactly once if the player saw it or the
// ledger holds it, else not at all; never twice. What each failure left is counted. The page's
// local storage, refusing each write in turn, is held to the same rule.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileCalls.h"
#include "platform/engine/KeyValueStorage.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/StoragePrefStore.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "scene/Scenes.h"
#include "tests/support/FileFaults.h"
#include "tests/support/Level6Board.h"
#include "tests/support/TestSupport.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

using cbx::game::gameControllerScript;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPack = 500;
const char* kRestart = "start\nwait 0.5\n";
const std::string kBuy =
    "start\nwait 1\npress shop-open\nwait 1\npress buy-500\nwait 0.5\nstore approve\nwait 1\n";
const std::string kWin = "debug-score 200\nwait 2\n";
// Stored values of a player who has read the one-time cards: the level plays at once.
const char* kKnowsTheBoardAtLevel3 =
    "f coin 100\ni introAdCell 1\ni introPadlock 1\ni introRemovedCell 1\n"
    "i introStartBox 1\ni introTwoColor 1\ni level 3\ni propeller 2\n";
const char* kKnowsTheBoardAtLevel6 =
    "f coin 100\ni introAdCell 1\ni introPadlock 1\ni introRemovedCell 1\n"
    "i introStartBox 1\ni introTwoColor 1\ni level 6\ni propeller 2\n";

struct Scenario {
    const char* name;
    const char* prefs; // prefs.txt before the run, or nullptr for a first start
    std::string script;
    bool buys;
    std::int64_t coins; // at the end of a run without faults
    std::int32_t level;
};

struct Played {
    bool started = false;     // the folder was locked and the game ran
    std::int64_t coins = 0;   // the balance the player saw at the end
    std::int32_t level = 0;   //
    bool ledgerHolds = false; // purchases.json names a transaction after the run
    std::vector<std::string> warnings;
    std::string scriptError;
};

bool ledgerHoldsATransaction(const fs::path& dir) {
    std::ifstream in(dir / "purchases.json");
    if (!in)
        return false;
    const auto json = nlohmann::json::parse(in, nullptr, false);
    return !json.is_discarded() && json.contains("transactions") && !json["transactions"].empty();
}

// One run of the game on `dir`, as the binary makes it.
Played play(const fs::path& dir, const std::string& script) {
    Played played;
    std::string why;
    std::optional<cbx::DataFolderLock> lock = cbx::DataFolderLock::acquire(dir, why);
    if (!lock) {
        played.warnings.push_back("the folder cannot be used: " + why);
        return played; // the game says so and ends: nothing is read or written
    }
    played.started = true;
    {
        cbx::host::HostStart start;
        start.dataDir = dir;
        start.seed = 1;
        start.warn = [&played](const std::string& w) { played.warnings.push_back(w); };
        cbx::host::Game game = cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
        if (const std::string error = game.replay->saveTo(dir); !error.empty())
            played.warnings.push_back("replay: " + error);
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        runner.runText(script, *game.engine, played.scriptError);
        played.coins = gameControllerScript::storedCoins(game.engine->prefs());
        played.level = game.engine->prefs().getInt("level");
        game.engine->prefs().flush(); // as the hosts do at the end
        const std::string error = game.replay->end();
        if (!error.empty())
            played.warnings.push_back("replay: " + error);
    }
    played.ledgerHolds = ledgerHoldsATransaction(dir);
    return played;
}

void setUp(const fs::path& dir, const Scenario& s) {
    if (s.prefs)
        std::ofstream(dir / "prefs.txt") << s.prefs;
}

int errnoFor(cbx::FileCall call) { return call == cbx::FileCall::Write ? ENOSPC : EIO; }

// The file calls of a run without faults, as "fsync prefs.txt.tmp-...": the list the faults
// walk through.
std::vector<std::string> callsOf(const Scenario& s) {
    testsupport::TempDir dir;
    setUp(dir.path(), s);
    std::vector<std::string> calls;
    const fs::path folder = dir.path();
    testsupport::FileFaults faults([&calls, &folder](cbx::FileCall call, const char* file) {
        // Named without what changes from run to run: the folder's and the temporary's numbers.
        std::string name =
            fs::path(file) == folder ? "the data folder" : fs::path(file).filename().string();
        if (const auto temp = name.find(".tmp-"); temp != std::string::npos)
            name.resize(temp + 4);
        calls.push_back(std::string(cbx::fileCallName(call)) + " " + name);
        return 0;
    });
    const Played clean = play(dir.path(), s.script);
    EXPECT_EQ(clean.scriptError, "");
    EXPECT_EQ(clean.coins, s.coins) << "the run does not do what it is named for";
    EXPECT_EQ(clean.level, s.level);
    EXPECT_TRUE(clean.warnings.empty()) << clean.warnings.front();
    return calls;
}

class FailedWrite : public ::testing::TestWithParam<Scenario> {};

TEST_P(FailedWrite, EachFailedFileCallLeavesThePackOnceOrNotAtAll) {
    const Scenario& s = GetParam();
    const std::vector<std::string> calls = callsOf(s);
    ASSERT_GT(calls.size(), 10u);
    const std::int64_t base = s.prefs ? 100 : 200;
    std::map<std::string, std::vector<std::string>> left; // what each failure left: its calls
    for (std::size_t k = 1; k <= calls.size(); ++k) {
        SCOPED_TRACE(std::string(s.name) + ": failed call " + std::to_string(k) + " (" +
                     calls[k - 1] + ")");
        testsupport::TempDir dir;
        setUp(dir.path(), s);
        Played run;
        {
            std::size_t count = 0;
            testsupport::FileFaults faults([&count, k](cbx::FileCall call, const char*) {
                return ++count == k ? errnoFor(call) : 0;
            });
            run = play(dir.path(), s.script);
        }
        Played first = play(dir.path(), kRestart);
        Played second = play(dir.path(), kRestart);
        ASSERT_TRUE(first.started && second.started);
        EXPECT_EQ(second.coins, first.coins) << "the second restart changed the balance";
        EXPECT_EQ(second.level, first.level);
        for (const auto& w : second.warnings)
            ADD_FAILURE() << "the second restart warned: " << w;
        // At most one message a failure in the faulted run (the replay's, the store's own
        // and the one for its retry aside).
        EXPECT_LE(run.warnings.size(), 3u);

        std::string outcome;
        if (s.buys) {
            const std::int64_t seen = run.started ? (run.coins - base) / kPack : 0;
            const std::int64_t kept = (first.coins - base) / kPack;
            EXPECT_LE(seen, 1) << "shown twice: " << run.coins;
            EXPECT_EQ(kept, seen > 0 || run.ledgerHolds ? 1 : 0)
                << "the player saw " << run.coins << ", the ledger "
                << (run.ledgerHolds ? "holds it" : "does not hold it") << ", the restart has "
                << first.coins;
            outcome = !run.started ? "the game did not start"
                      : seen > 0   ? "delivered in the run"
                      : kept > 0   ? "delivered at the next start"
                                   : "refused before payment";
        } else {
            outcome = !run.started ? "the game did not start"
                      : first.coins == run.coins && first.level == run.level
                          ? "nothing lost"
                          : "the run's change kept for the run only";
        }
        left[outcome].push_back(calls[k - 1]);
    }
    std::string summary =
        std::string(s.name) + ": " + std::to_string(calls.size()) + " failures tried;";
    for (const auto& [outcome, which] : left) {
        summary += " " + std::to_string(which.size()) + " " + outcome;
        if (which.size() <= 6) { // the few that did not simply go on: which calls they were
            std::string sep = " (";
            for (const auto& call : which)
                summary += std::exchange(sep, ", ") + call;
            summary += ")";
        }
        summary += ";";
    }
    std::cout << summary << '\n';
    RecordProperty("outcomes", summary);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FailedWrite,
    ::testing::Values(
        Scenario{"FirstStart", nullptr, "start\nwait 1\n", false, 200, 1},
        Scenario{"Win", kKnowsTheBoardAtLevel3, "start\nwait 0.5\n" + kWin, false, 125, 4},
        Scenario{"Continue", kKnowsTheBoardAtLevel6,
                 "start\n" + testsupport::level6QuietPuts() +
                     "wait 3.5\npress continue-coins\nwait 1\n",
                 false, 0, 6},
        Scenario{"Purchase", kKnowsTheBoardAtLevel3, kBuy, true, 600, 3},
        Scenario{"PurchaseThenWin", kKnowsTheBoardAtLevel3, kBuy + kWin, true, 625, 4}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// The disk refuses every save of the preferences from the start on: the player sees the pack
// in the run, and since its balance was never saved the ledger keeps it paid; the next start
// (with a disk that works again) delivers it once.
TEST(FailedWrite, APackWhoseCreditIsNeverSavedIsDeliveredOnceAtTheNextStart) {
    struct Case {
        const char* name;
        std::string script;
        std::int64_t shown;
    };
    for (const Case& c :
         {Case{"purchase", kBuy, 600}, Case{"purchase then win", kBuy + kWin, 625}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        std::ofstream(dir.path() / "prefs.txt")
            << "f coin 100\ni introAdCell 1\ni introPadlock 1\ni introRemovedCell 1\n"
               "i introStartBox 1\ni introTwoColor 1\ni level 3\ni propeller 2\n";
        Played run;
        {
            testsupport::FileFaults faults([](cbx::FileCall call, const char* file) {
                const std::string name = fs::path(file).filename().string();
                return call == cbx::FileCall::Rename && name == "prefs.txt" ? EIO : 0;
            });
            run = play(dir.path(), c.script);
        }
        EXPECT_EQ(run.scriptError, "");
        EXPECT_EQ(run.coins, c.shown);
        int said = 0;
        for (const auto& w : run.warnings)
            said += w.find("could not save preferences") != std::string::npos;
        EXPECT_EQ(said, 1) << "said once";
        const auto ledger =
            nlohmann::json::parse(testsupport::readFile(dir.path() / "purchases.json"));
        ASSERT_EQ(ledger["transactions"].size(), 1u);
        EXPECT_EQ(ledger["transactions"][0]["state"], "paid")
            << "not finished: its credit is not saved";
        for (int restart = 0; restart < 2; ++restart)
            EXPECT_EQ(play(dir.path(), kRestart).coins, 600) << "restart " << restart;
    }
}

// The page's local storage, refusing its `refuse`-th write (0: none), as a full one does.
struct RefusingStorage : cbx::MemoryKeyValueStorage {
    int refuse = 0;
    int tried = 0;
    bool set(const std::string& key, const std::string& value) override {
        return ++tried == refuse ? false : MemoryKeyValueStorage::set(key, value);
    }
};

// A visit of the page: its preferences and ledger in `storage`.
Played visit(const std::shared_ptr<RefusingStorage>& storage, const std::string& script) {
    Played played;
    played.started = true;
    auto warn = [&played](const std::string& w) { played.warnings.push_back(w); };
    {
        cbx::host::HostStart start;
        start.seed = 1;
        start.warn = warn;
        start.prefs = std::make_shared<cbx::StoragePrefStore>(storage, "colorbox.prefs", warn);
        start.purchases =
            std::make_shared<cbx::services::LocalPurchases>(storage, "colorbox.purchases", warn);
        cbx::host::Game game = cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        runner.runText(script, *game.engine, played.scriptError);
        played.coins = gameControllerScript::storedCoins(game.engine->prefs());
    }
    const auto ledger = storage->get("colorbox.purchases");
    played.ledgerHolds = ledger && ledger->find("local-1") != std::string::npos;
    return played;
}

// The same rule on the page: each write to local storage of a purchase, and of a purchase then
// a win, refused in turn.
TEST(FailedWrite, EachRefusedStorageWriteOfThePageLeavesThePackOnceOrNotAtAll) {
    for (const std::string& script : {kBuy, kBuy + kWin}) {
        const auto seeded = [] {
            auto storage = std::make_shared<RefusingStorage>();
            storage->values["colorbox.prefs"] = kKnowsTheBoardAtLevel3;
            return storage;
        };
        auto clean = seeded();
        ASSERT_EQ((visit(clean, script).coins - 100) / kPack, 1);
        ASSERT_GE(clean->tried, 4) << "paid, noted, coins, finished";
        std::map<std::string, int> left;
        for (int k = 1; k <= clean->tried; ++k) {
            SCOPED_TRACE("refused write " + std::to_string(k));
            auto storage = seeded();
            storage->refuse = k;
            const Played run = visit(storage, script);
            EXPECT_EQ(run.scriptError, "");
            // The failure, the delivery that waits for it, and the write that works again.
            EXPECT_LE(run.warnings.size(), 3u) << ::testing::PrintToString(run.warnings);
            storage->refuse = 0;
            const Played first = visit(storage, kRestart);
            const Played second = visit(storage, kRestart);
            EXPECT_EQ(second.coins, first.coins);
            const std::int64_t seen = (run.coins - 100) / kPack;
            const std::int64_t kept = (first.coins - 100) / kPack;
            EXPECT_LE(seen, 1);
            EXPECT_EQ(kept, seen > 0 || run.ledgerHolds ? 1 : 0)
                << "seen " << run.coins << ", next visit " << first.coins;
            ++left[seen > 0   ? "delivered in the visit"
                   : kept > 0 ? "at the next visit"
                              : "refused"];
        }
        std::string summary = "page" + std::string(script == kBuy ? "" : ", then a win") + ": " +
                              std::to_string(clean->tried) + " refusals tried;";
        for (const auto& [outcome, n] : left)
            summary += " " + std::to_string(n) + " " + outcome + ";";
        std::cout << summary << '\n';
    }
}

} // namespace
