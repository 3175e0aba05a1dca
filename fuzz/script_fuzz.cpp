// Fuzzes the headless script runner with every game command on the real level scene. Waits are
// capped (each and in total per input) so that one input stays a fraction of a second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {
constexpr double kWaitCap = 1.0;  // seconds of one wait
constexpr double kTotalCap = 5.0; // seconds of all waits of one input
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    auto total = std::make_shared<double>(0.0);
    auto command = runner.commands().at("wait");
    const cbx::tools::Handler wait = command.handler;
    command.handler = [wait, total](cbx::tools::ScriptContext& ctx,
                                    const std::vector<std::string>& args) {
        std::vector<std::string> capped = args;
        if (args.size() == 1)
            if (auto s = cbx::tools::parseNumber(args[0]); s && *s >= 0.0) {
                const double left = kTotalCap - *total;
                const double run = std::max(0.0, std::min({*s, kWaitCap, left}));
                *total += run;
                capped[0] = std::to_string(run);
            }
        wait(ctx, capped); // the runner's own parsing and its own errors
    };
    runner.addCommand("wait", command);

    cbx::EngineConfig config; // preferences in memory, nothing written to disk
    config.seed = 1;
    cbx::Engine engine(config);
    cbx::scene::registerScenes(engine);
    std::istringstream script(text);
    std::ostringstream out, err;
    runner.run(script, engine, out, err);
    return 0;
}
