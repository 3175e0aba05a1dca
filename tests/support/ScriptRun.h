// A script on a fresh game with the local services (the advertisement card, the purchase card),
// as a headless run plays it: its exit code, its state lines and its error text.
// Header-only, like the rest of this folder.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/analytics/Analytics.h"
#include "scene/Scenes.h"
#include "tests/support/JsonLines.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace testsupport {

struct ScriptRun {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;
    std::string err;
};

// The script on `engine`, whose scenes are registered, through every game command.
inline ScriptRun runScriptOn(cbx::Engine& engine, const std::string& script) {
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptRun run;
    run.exitCode = runner.run(in, engine, out, err);
    run.err = err.str();
    run.dumps = jsonObjectLines(out.str());
    return run;
}

inline ScriptRun runLocalScript(const std::string& script, std::uint64_t seed = 1) {
    cbx::EngineConfig config;
    config.prefs = std::make_shared<cbx::MemoryPrefStore>();
    config.seed = seed;
    config.screenSize = {390.0f, 844.0f};
    cbx::Engine engine(std::move(config));
    engine.services().analytics = std::make_shared<cbx::services::RecordingAnalytics>();
    cbx::host::installServices(engine);
    cbx::scene::registerScenes(engine);
    return runScriptOn(engine, script);
}

} // namespace testsupport
