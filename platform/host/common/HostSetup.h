#pragma once
// What every host does before its first frame: build the engine and install every service. The
// desktop window, the page and the headless runner all start the game through startGame(), so
// they cannot drift apart. HostOptions.h reads the native command line, data folder and seed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Callback.h"
#include "platform/host/common/HostOptions.h"
#include "platform/host/common/ReplayRecorder.h"

#include "platform/engine/Math.h"

namespace cbx {
class Engine;
class PrefStore;
namespace services {
class Analytics;
class Haptics;
class Purchases;
} // namespace services
} // namespace cbx

namespace cbx::host {

// What a host starts the game with. Left empty, a part gets the default every host shares.
struct HostStart {
    std::filesystem::path dataDir; // empty: nothing is written to disk (the page, tests)
    std::uint64_t seed = 1;
    Vec2 screenSize{1080.0f, 1920.0f};
    std::shared_ptr<PrefStore> prefs;               // default: "prefs.txt" in the data folder
    std::shared_ptr<services::Analytics> analytics; // default: "analytics.jsonl" there
    std::shared_ptr<services::Haptics> haptics;     // default: a log line per preset
    std::shared_ptr<services::Purchases> purchases; // default: "purchases.json" there
    Callback<void(const std::string&)> warn;        // default: printColorboxWarning
    Callback<void(const std::string&)> hapticsLog;  // where the default haptics log
};

// A started game: the engine and the recorder of its replay.
struct Game {
    std::unique_ptr<ReplayRecorder> replay; // (declared first: it outlives the engine)
    std::unique_ptr<Engine> engine;
};

// Builds the engine, installs every service, starts recording the replay and registers the
// game's scenes through `registerGame`; nothing is loaded yet.
Game startGame(HostStart start, const Callback<void(Engine&)>& registerGame);

// Installs the local implementation of each service the engine has none of yet: analytics to
// "analytics.jsonl" in the data folder, haptics as log lines, advertisements with the ad units
// of the configuration (the data folder's "ads.txt" and the environment), the purchase store
// with its ledger, and the review card. Tests that set a scripted double first keep it.
void installServices(Engine& engine);

} // namespace cbx::host
