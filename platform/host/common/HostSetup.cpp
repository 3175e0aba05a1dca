/*
 * Builds an engine from what a host supplies, fills its service slots, attaches the replay
 * recorder and only then lets the game register its scenes. The host's own services go in first,
 * and installServices afterwards fills just the slots still empty, so a service set earlier is
 * kept. The default analytics and purchase store get callbacks that refer to the engine, so these
 * may run only while it exists.
 */
#include "platform/host/common/HostSetup.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"
#include "platform/host/common/Replay.h"
#include "platform/services/ads/LocalAds.h"
#include "platform/services/analytics/Analytics.h"
#include "platform/services/haptics/Haptics.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "platform/services/review/LocalReview.h"

namespace cbx::host {

Game startGame(HostStart start, const Callback<void(Engine&)>& registerGame) {
    Callback<void(const std::string&)> warn = start.warn;
    if (!warn)
        warn = printColorboxWarning;
    EngineConfig config;
    config.dataDir = start.dataDir;
    config.seed = start.seed;
    config.screenSize = start.screenSize;
    // May stay null: the file store below needs files, a data folder and no store from the host.
    config.prefs = start.prefs;
    config.warn = warn;
    config.version = buildId();
    // The browser has no files (no data folder, no variables): no preference or ad units file.
    if (kHaveFiles && !config.prefs && !start.dataDir.empty())
        config.prefs = std::make_shared<FilePrefStore>(start.dataDir / "prefs.txt", warn);
    // Held by pointer, so the engine keeps its address when the Game is moved out and the
    // references captured by the service callbacks still hold.
    auto engine = std::make_unique<Engine>(std::move(config));
    auto& services = engine->services();
    services.analytics = start.analytics;
    services.haptics = start.haptics;
    services.purchases = start.purchases;
    // Made here and not left to installServices, whose default knows nothing of the host's
    // hapticsLog.
    if (!services.haptics)
        services.haptics = std::make_shared<services::LocalHaptics>(start.hapticsLog);
    installServices(*engine);
    auto replay = std::make_unique<ReplayRecorder>();
    // Attached before registerGame, so the recorder is in place when the game's own code first
    // gets the engine.
    replay->attach(*engine, start.seed, start.screenSize);
    if (registerGame)
        registerGame(*engine);
    return Game{std::move(replay), std::move(engine)};
}

void installServices(Engine& engine) {
    auto& services = engine.services();
    if (!services.analytics)
        services.analytics = std::make_shared<services::LocalAnalytics>(
            engine.dataDir(), [&engine](const std::string& line) { engine.warn(line); });
    if (!services.haptics)
        services.haptics = std::make_shared<services::LocalHaptics>();
    if (!services.ads) {
        auto warn = [&engine](const std::string& line) { engine.log("ads: " + line); };
        auto ads = std::make_shared<services::LocalAds>();
        if (kHaveFiles) // else the built-in units: a page has neither an ads.txt nor its variables
            ads->units = services::readAdUnits(engine.dataDir(), warn);
        services.ads = std::move(ads);
    }
    if (!services.purchases) {
        // A damaged ledger may hold a paid pack: the player hears of it like of damaged prefs.
        auto warn = [&engine](const std::string& line) { engine.warn("store: " + line); };
        services.purchases = std::make_shared<services::LocalPurchases>(engine.dataDir(), warn);
    }
    if (!services.review)
        services.review = std::make_shared<services::LocalReview>();
}

} // namespace cbx::host
