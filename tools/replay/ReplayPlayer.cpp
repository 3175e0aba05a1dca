#include "tools/replay/ReplayPlayer.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "platform/host/common/Replay.h"
#include "scene/StateDump.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::headless {

std::string playReplay(const host::Replay& replay, Engine& engine) {
    ScriptRunner runner;
    registerGameCommands(runner);
    // What commands print is not part of the playback.
    ScriptContext ctx(runner, engine, {});
    for (const host::ReplayInput& input : replay.inputs) {
        if (input.frame > engine.frameCount())
            ctx.runFrames(input.frame - engine.frameCount());
        const std::string& line = input.line;
        if (line == "start") {
            ctx.start();
        } else if (auto event = host::parsePointerLine(line)) {
            engine.input().push(*event);
        } else if (line.rfind("press ", 0) == 0) {
            engine.ui().press(line.substr(6));
        } else if (line.rfind("command ", 0) == 0) {
            const std::string error = runner.execute(ctx, line.substr(8));
            if (!error.empty())
                return "frame " + std::to_string(input.frame) + ": " + line + ": " + error;
        } else if (line.rfind("screen ", 0) == 0) {
            std::istringstream size(line.substr(7));
            float width = 0.0f, height = 0.0f;
            size >> width >> height;
            engine.setScreenSize(Vec2(width, height));
        }
        // "hidden": the page stopped its frames while hidden; the frame numbers already say so.
    }
    if (replay.endFrame > engine.frameCount())
        ctx.runFrames(replay.endFrame - engine.frameCount());
    return {};
}

int playReplayFile(const host::HostOptions& options,
                   const std::function<void(Engine&)>& registerGame, std::ostream& out,
                   std::ostream& err) {
    std::ifstream file(options.replay, std::ios::binary);
    if (!file) {
        err << "colorbox: cannot read the replay " << options.replay << '\n';
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    const std::optional<host::Replay> replay = host::Replay::parse(text.str(), error);
    if (!replay) {
        err << "colorbox: " << options.replay << ": " << error << '\n';
        return 1;
    }
    if (replay->build != host::buildId())
        err << "colorbox: " << options.replay << " was recorded by build " << replay->build
            << " and this is build " << host::buildId()
            << ": if the game changed in between, it plays out differently\n";

    host::HostStart start;
    if (!options.dataDir.empty()) {
        auto dir = host::prepareDataDir(options);
        if (!dir)
            return 2;
        start.dataDir = *dir;
    }
    auto prefs = std::make_shared<MemoryPrefStore>();
    for (const auto& pref : replay->prefs) {
        if (pref.integer)
            prefs->setInt(pref.key, pref.intValue);
        else
            prefs->setFloat(pref.key, static_cast<float>(pref.floatValue));
    }
    start.prefs = prefs;
    start.seed = replay->seed;
    start.screenSize = replay->screen;
    host::Game game = host::startGame(std::move(start), registerGame);
    Engine& engine = *game.engine;
    engine.setPixelsPerPoint(replay->pixelsPerPoint);
    // Playing back records nothing: the file played may well be latest.replay itself.
    engine.inputTap = {};
    engine.input().tap = {};
    error = playReplay(*replay, engine);
    if (!error.empty()) {
        err << "colorbox: " << options.replay << ": " << error << '\n';
        return 1;
    }
    out << dumpState(engine).dump() << std::endl;
    return 0;
}

} // namespace cbx::headless
