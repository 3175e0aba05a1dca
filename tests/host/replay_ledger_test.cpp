// A run that starts from a ledger nothing can be written to (damaged, and no room to keep it
// aside, as in a full local storage) plays back with nothing bought, as the run had it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStorage.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/TestSupport.h"
#include "tools/replay/ReplayPlayer.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

// The state line without what it reports as news (log, analytics).
std::string settled(cbx::Json state) {
    return state["coin"].dump() + state["windows"].dump() + state["cells"].dump() +
           state["containers"].dump() + state["frame"].dump();
}

TEST(ReplayLedger, AnUnwritableLedgerPlaysBackWithNothingBought) {
    auto storage = std::make_shared<cbx::MemoryKeyValueStorage>();
    storage->values["colorbox.purchases"] = "{\"next\": 1, \"transactions\": [";
    storage->quota = 40; // the damaged value fits, a copy of it does not
    cbx::host::HostStart start;
    start.prefs = std::make_shared<cbx::MemoryPrefStore>();
    start.seed = 3;
    start.screenSize = cbx::Vec2(390.0f, 844.0f);
    start.warn = [](const std::string&) {};
    start.purchases =
        std::make_shared<cbx::services::LocalPurchases>(storage, "colorbox.purchases");
    cbx::host::Game game = cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    std::string error;
    runner.runText("prefs coin=35 level=2\nstart\nwait 0.5\npress shop-open\nwait 0.5\n"
                   "press buy-1k\nwait 0.2\nstore approve\nwait 0.5\n",
                   *game.engine, error);
    ASSERT_EQ(error, "");
    const cbx::Json recorded = cbx::scene::dumpState(*game.engine);
    ASSERT_EQ(recorded["coin"].asInt(), 35) << "the purchase was bought after all";

    const std::string text = game.replay->text();
    EXPECT_NE(text.find("\nledger unwritable\n"), std::string::npos) << text;
    testsupport::TempDir work;
    cbx::host::HostOptions options;
    options.replay = (work.path() / "run.replay").string();
    std::ofstream(options.replay, std::ios::binary) << text;
    std::ostringstream out, err;
    ASSERT_EQ(cbx::tools::playReplayFile(options, cbx::scene::registerScenes, out, err), 0)
        << err.str();
    bool ok = false;
    const cbx::Json played = cbx::Json::parse(out.str(), ok);
    ASSERT_TRUE(ok) << out.str();
    EXPECT_EQ(settled(played), settled(recorded));
}

} // namespace
