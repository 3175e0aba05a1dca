// The game logic of one frame on the busiest board a level can reach, and the scene reload of
// the next-level path. Built from the real level scene, so every component the game runs is in.
//
//   BM_WorstBoardFrame: 20 placed containers of 9 balls in two colours (nothing bursts), 3 at
//   the dock, a whole-board examination running, 50 flying ball icons, 2 propellers in flight.
//   Each timed iteration is one engine.frame(1/60) with its physics ticks; the board is built
//   again (untimed) every kFramesPerBoard frames, before icons land or propellers arrive.
//   BM_SceneReload: unload, build and both start-up phases of "levelScene".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/propellerScript.h"
#include "Assets/uiBallVfxScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/host/common/HostSetup.h"
#include "scene/DebugBoard.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"

using cbx::game::ballScript;
using cbx::game::boxPlaceScript;
using cbx::game::containerScript;
using cbx::game::propellerScript;
using cbx::game::uiBallVfxScript;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCells = 20;
constexpr int kIcons = 50;
constexpr int kPropellers = 2;
// Icons from the near rows take about a third of a second to reach the score bar and propellers
// longer to arrive, so a board stays at its busiest for this many frames after the two settling
// frames.
constexpr int kSettleFrames = 2;
constexpr int kFramesPerBoard = 12;
// Level 12: no container of its own on the board; its locked cells are opened below.
constexpr int kLevel = 12;

std::unique_ptr<cbx::Engine> makeEngine(int level) {
    auto prefs = std::make_shared<cbx::MemoryPrefStore>();
    prefs->setInt("level", level);
    prefs->setFloat("coin", 1000.0f);
    prefs->setInt("propeller", 5);
    // A player who knows the board: no one-time card stands the level still.
    cbx::scene::markAllIntroduced(*prefs);
    cbx::EngineConfig config;
    config.prefs = prefs;
    config.seed = 7;
    auto engine = std::make_unique<cbx::Engine>(config);
    cbx::host::installServices(*engine);
    cbx::scene::registerScenes(*engine);
    return engine;
}

// Two colours per container, neighbours sharing one, five and four of them so that no container
// can ever gather nine of one colour from a full neighbour.
cbx::scene::Contents boardContents(int cell) {
    const int a = cell % 4;
    const int b = 4 + (cell / 4) % 4;
    return {a, 5, b, 4};
}

struct BoardCounts {
    int placed = 0, dock = 0, icons = 0, propellers = 0;
    bool examining = false;
};

BoardCounts count(cbx::Engine& engine) {
    BoardCounts n;
    for (const auto& object : engine.objects()) {
        if (object->markedForDestroy() || !object->activeInHierarchy())
            continue;
        if (auto* c = object->get<containerScript>())
            (c->placed ? n.placed : n.dock) += 1;
        if (object->get<uiBallVfxScript>())
            ++n.icons;
        if (object->get<propellerScript>())
            ++n.propellers;
    }
    if (auto* game = cbx::scene::controller(engine))
        n.examining = game->checkingActive;
    return n;
}

// Loads the level and brings it to the busiest board. Aborts the benchmark on a failure.
bool buildWorstBoard(cbx::Engine& engine, benchmark::State& state) {
    engine.loadSceneNow("levelScene");
    auto* game = cbx::scene::controller(engine);
    if (!game) {
        state.SkipWithError("the level scene has no game controller");
        return false;
    }
    game->unlockedPlacesCount = kCells;
    for (int i = 0; i < kCells; ++i) {
        auto* cell = cbx::scene::cell(engine, i).get<boxPlaceScript>();
        if (cell && (cell->locked || cell->lockedFull)) {
            cell->lockedFull = false;
            cell->unlock();
        }
    }
    std::vector<cbx::ObjectRef> put;
    for (int i = 0; i < kCells; ++i) {
        std::string error;
        cbx::ObjectRef made = cbx::scene::putContainer(engine, i, boardContents(i), &error);
        if (!made) {
            state.SkipWithError(
                ("cannot put a container on cell " + std::to_string(i) + ": " + error).c_str());
            return false;
        }
        put.push_back(made);
    }
    engine.frame(kFrame); // the containers fill themselves and stand on their cells

    // Ball icons from the ball template's own icon, spread over the board.
    cbx::Prefab iconPref;
    for (const auto& ref : put)
        if (auto* c = ref.get<containerScript>())
            for (const auto& ball : c->balls)
                if (auto* b = ball.get<ballScript>(); b && b->UIvfxPref)
                    iconPref = b->UIvfxPref;
    if (!iconPref || !game->propellerPrefab || !game->propellerPlace) {
        state.SkipWithError("the scene lacks the icon or propeller template");
        return false;
    }
    for (int i = 0; i < kIcons; ++i) {
        cbx::Vec3 at = put[i % kCells]->position();
        cbx::ObjectRef icon = engine.instantiate(iconPref, at);
        if (auto* flying = icon.get<uiBallVfxScript>())
            flying->setBallImg(i % 8);
    }
    // Two propellers as the power-up launches them, at containers of the far rows.
    for (int i = 0; i < kPropellers; ++i) {
        game->failCont = put[kCells - 1 - i * 3];
        game->propellerLaunch();
    }
    game->propellerActive = true;
    game->checkAllOnScene();
    for (int i = 0; i < kSettleFrames; ++i)
        engine.frame(kFrame);
    return true;
}

// One frame of game logic; kept out of line so that callgrind can count it alone
// (scripts/bench-callgrind: --toggle-collect on this name).
[[gnu::noinline]] void worstBoardFrame(cbx::Engine& engine) { engine.frame(kFrame); }

void BM_WorstBoardFrame(benchmark::State& state) {
    auto engine = makeEngine(kLevel);
    if (!buildWorstBoard(*engine, state))
        return;
    BoardCounts low = count(*engine);
    int frames = 0;
    for (auto _ : state) {
        worstBoardFrame(*engine);
        if (++frames == kFramesPerBoard) {
            state.PauseTiming();
            BoardCounts n = count(*engine);
            low.placed = std::min(low.placed, n.placed);
            low.dock = std::min(low.dock, n.dock);
            low.icons = std::min(low.icons, n.icons);
            low.propellers = std::min(low.propellers, n.propellers);
            low.examining = low.examining && n.examining;
            if (!buildWorstBoard(*engine, state))
                return;
            frames = 0;
            state.ResumeTiming();
        }
    }
    // The least of each seen at the end of a board's run: the board stayed this busy throughout.
    state.counters["placed"] = low.placed;
    state.counters["dock"] = low.dock;
    state.counters["icons"] = low.icons;
    state.counters["propellers"] = low.propellers;
    state.counters["examining"] = low.examining ? 1 : 0;
    state.counters["objects"] = double(engine->objects().size());
}
BENCHMARK(BM_WorstBoardFrame)->Unit(benchmark::kMicrosecond);
// A fixed count of frames for instruction counting under callgrind.
BENCHMARK(BM_WorstBoardFrame)
    ->Name("BM_WorstBoardFrame/fixed")
    ->Iterations(kFramesPerBoard * 20)
    ->Unit(benchmark::kMicrosecond);

void BM_SceneReload(benchmark::State& state) {
    auto engine = makeEngine(static_cast<int>(state.range(0)));
    engine->loadSceneNow("levelScene");
    for (auto _ : state)
        engine->loadSceneNow("levelScene");
    state.counters["objects"] = double(engine->objects().size());
}
BENCHMARK(BM_SceneReload)->Arg(1)->Arg(5)->Arg(15)->Unit(benchmark::kMicrosecond);

} // namespace
