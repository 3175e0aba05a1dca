#include "tools/replay/ReplayPlayer.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStorage.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "platform/host/common/Replay.h"
#include "platform/services/analytics/Analytics.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "scene/StateDump.h"
#include "tools/script/GameCommands.h"
#include "tools/script/PressCommand.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

// A change of the screen ("screen W H", "ratio R", "safe T R B L"), its numbers read exactly as
// the recorder wrote them.
struct ScreenChange {
    std::string kind;
    std::vector<float> numbers;
};

// The first word picks how many numbers must follow: "safe 47 0 34 0" gives kind "safe" and four
// values, while "hidden" expects none and so yields nullopt. A known word with no number after it
// is refused too.
std::optional<ScreenChange> screenChange(const std::string& line) {
    const std::size_t space = line.find(' ');
    ScreenChange change{line.substr(0, space), {}};
    const std::size_t count = change.kind == "screen"  ? 2
                              : change.kind == "ratio" ? 1
                              : change.kind == "safe"  ? 4
                                                       : 0;
    if (count == 0 || space == std::string::npos)
        return std::nullopt;
    const char* at = line.c_str() + space;
    const char* end = line.c_str() + line.size();
    while (at && at < end) {
        while (at < end && *at == ' ')
            ++at;
        // Trailing spaces end the list here rather than being taken for one more, empty number.
        if (at == end)
            break;
        const char* stop = std::find(at, end, ' ');
        float value = 0.0f;
        bool outOfRange = false;
        // The number must fill its whole word: parsing that stops early, as at the x of "12x",
        // rejects the entire line.
        if (readReal(at, stop, value, outOfRange) != stop || outOfRange)
            return std::nullopt;
        change.numbers.push_back(value);
        at = stop;
    }
    // playReplay indexes the numbers by kind without checking their size, so it relies on this
    // exact count.
    if (change.numbers.size() != count)
        return std::nullopt;
    return change;
}

constexpr const char* kLedgerKey = "purchases";
constexpr std::size_t kLogLinesKept = 10000;

} // namespace

std::string playReplay(host::ReplayReader& reader, Engine& engine) {
    ScriptRunner runner;
    registerGameCommands(runner);
    // What commands print is not part of the playback.
    ScriptContext ctx(runner, engine, {});
    while (const std::optional<host::ReplayInput> next = reader.next()) {
        const host::ReplayInput& input = *next;
        if (input.frame > engine.frameCount())
            ctx.runFrames(input.frame - engine.frameCount());
        const std::string& line = input.line;
        if (line == "start") {
            ctx.start();
        } else if (auto event = host::parsePointerLine(line)) {
            engine.input().push(*event);
        } else if (line.rfind("press ", 0) == 0) {
            // Played back as the finger pressed it: a control no tap reaches now is an error.
            const std::string error = pressControl(engine, line.substr(6));
            if (!error.empty())
                return "frame " + std::to_string(input.frame) + ": " + line + ": " + error;
        } else if (line.rfind("command ", 0) == 0) {
            // Only what the recorder writes: a replay is a file from anywhere, and a `wait` or
            // `prefs` in it is no input of a run.
            const std::string words = line.substr(8);
            const auto command = runner.commands().find(words.substr(0, words.find(' ')));
            if (command == runner.commands().end() || !command->second.recorded)
                return "frame " + std::to_string(input.frame) + ": '" + line +
                       "' is not a command a replay records";
            const std::string error = runner.execute(ctx, words);
            if (!error.empty())
                return "frame " + std::to_string(input.frame) + ": " + line + ": " + error;
        } else if (auto screen = screenChange(line)) {
            if (screen->kind == "screen")
                engine.setScreenSize(Vec2(screen->numbers[0], screen->numbers[1]));
            else if (screen->kind == "ratio")
                engine.setPixelsPerPoint(screen->numbers[0]);
            else
                engine.setSafeArea(SafeInsets{screen->numbers[0], screen->numbers[1],
                                              screen->numbers[2], screen->numbers[3]});
        }
        // "hidden": the page stopped its frames while hidden; the frame numbers already say so.
    }
    if (!reader.ended())
        return reader.error();
    if (reader.endFrame() > engine.frameCount())
        ctx.runFrames(reader.endFrame() - engine.frameCount());
    return {};
}

int playReplayFile(const host::HostOptions& options,
                   const cbx::Callback<void(Engine&)>& registerGame, std::ostream& out,
                   std::ostream& err) {
    std::ifstream file(options.replay, std::ios::binary);
    if (!file) {
        err << "colorbox: cannot read the replay " << options.replay << '\n';
        return 2;
    }
    return playReplayStream(file, options.replay, options, registerGame, out, err);
}

int playReplayStream(std::istream& in, const std::string& name, const host::HostOptions& options,
                     const cbx::Callback<void(Engine&)>& registerGame, std::ostream& out,
                     std::ostream& err) {
    // Read as it plays: a long run's replay is never all in memory.
    host::ReplayReader reader(in);
    auto replay = std::make_unique<host::Replay>();
    if (!reader.readHead(*replay)) {
        err << "colorbox: " << name << ": " << reader.error() << '\n';
        return 1;
    }
    if (replay->build != host::buildId())
        err << "colorbox: " << name << " was recorded by build " << replay->build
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
            prefs->setDouble(pref.key, pref.floatValue); // a coin of 2^26 + 1 stays exact
    }
    start.prefs = prefs;
    // The ledger the run started from, in memory: the data folder's own is not the run's.
    auto ledger = std::make_shared<MemoryKeyValueStorage>();
    if (!replay->ledger.empty())
        ledger->values[kLedgerKey] = replay->ledger;
    if (replay->ledgerUnwritable)
        ledger->quota = 0; // nothing can be recorded, so nothing bought, as in the run
    // Its warnings go to the debug log as the run's went (the engine is made just below).
    auto logTo = std::make_shared<Engine*>(nullptr);
    start.purchases = std::make_shared<services::LocalPurchases>(
        ledger, kLedgerKey, [logTo](const std::string& line) {
            if (*logTo)
                (*logTo)->log("store: " + line);
        });
    start.seed = replay->seed;
    start.screenSize = replay->screen;
    // Playing back is not a session: its events stay in the state line, out of the folder.
    start.analytics = std::make_shared<services::LocalAnalytics>(std::filesystem::path());
    host::Game game = host::startGame(std::move(start), registerGame);
    Engine& engine = *game.engine;
    // Playing back records nothing: the file played may well be latest.replay itself.
    engine.inputTap = {};
    engine.input().tap = {};
    engine.sceneTap = {};
    // The state line reports the latest of the log only: a long run's whole log (the engine
    // keeps up to 100 000 lines) would be most of what playing it back holds in memory.
    engine.log().capacity = kLogLinesKept;
    *logTo = &engine;
    engine.setPixelsPerPoint(replay->pixelsPerPoint);
    engine.setSafeArea(replay->safeArea);
    if (const auto& resume = replay->resume) {
        engine.restoreClock({resume->frames, resume->timeNs, resume->accumulatorNs});
        engine.random().restore({resume->randomState, resume->randomIncrement});
    }
    replay.reset();
    const std::string error = playReplay(reader, engine);
    if (!error.empty()) {
        err << "colorbox: " << name << ": " << error << '\n';
        return 1;
    }
    out << scene::dumpState(engine).dump() << std::endl;
    return 0;
}

} // namespace cbx::tools
