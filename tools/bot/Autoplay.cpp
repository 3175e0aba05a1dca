#include "tools/bot/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/propellerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UI.h"
#include "platform/services/haptics/Haptics.h"
#include "scene/DebugBoard.h"
#include "scene/Invariants.h"
#include "scene/PointerPlay.h"
#include "scene/StateDump.h"
#include "tools/script/PressCommand.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::headless {

namespace {

constexpr double kGameTimeLimit = 3600.0; // a level that has neither ended by then is stuck
constexpr float kNeighbourRadius = 1.5f;
constexpr int kMissedDragLimit = 20;
constexpr std::int64_t kContinuePrice = 100;
constexpr double kWindowWait = 30.0; // game seconds for a window to take a tap
constexpr std::size_t kLogLines = 2000;
constexpr double kRescueSeconds = 2.0;
constexpr double kStillSeconds = 1.0;
// The importance fill can pass the same balls between two containers for good (a neighbour
// that holds none of the colour keeps the first claim in both lists): a board still busy after
// this long is played on, as a player would.
constexpr double kSettleLimit = 60.0;
constexpr float kPlacedHeight = 0.44f;

struct Move {
    int dock = -1;
    int cell = -1;
    int score = -1;
};

// The placed containers whose collider reaches each free cell, worked out once per choice (the
// board does not move while the bot weighs its options) rather than one physics query per dock
// and cell; the same colliders `overlapSphere` would return, so the choice is unchanged.
struct Neighbours {
    std::vector<const containerScript*> of[20];
};

Neighbours neighbours(Engine& engine, const bool (&wanted)[20], const Vec3 (&cellAt)[20]) {
    Neighbours result;
    for (Collider* collider : engine.colliders()) {
        if (!collider->enabled || collider->layer < 0 || collider->layer >= 32)
            continue;
        auto* n = collider->object().get<containerScript>();
        if (!n || !n->placed || !collider->object().activeInHierarchy())
            continue;
        for (int cellIdx = 0; cellIdx < 20; ++cellIdx)
            if (wanted[cellIdx] &&
                collider->overlapsSphere({cellAt[cellIdx].x, kPlacedHeight, cellAt[cellIdx].z},
                                         kNeighbourRadius))
                result.of[cellIdx].push_back(n);
    }
    return result;
}

// How many balls of the container's colours stand within reach of the cell.
int moveScore(const containerScript& held, const std::vector<const containerScript*>& near) {
    int score = 0;
    for (const containerScript* n : near) {
        if (held.firstColorCount > 0) {
            if (n->firstColor == held.firstColor)
                score += n->firstColorCount;
            if (n->secondColor == held.firstColor)
                score += n->secondColorCount;
        }
        if (held.secondColorCount > 0) {
            if (n->firstColor == held.secondColor)
                score += n->firstColorCount;
            if (n->secondColor == held.secondColor)
                score += n->secondColorCount;
        }
    }
    return score;
}

// The greedy choice: the dock container and free cell with the most neighbouring balls of
// its colours; ties go to the lower dock, then the lower cell, so a seed replays exactly.
std::optional<Move> chooseMove(Engine& engine) {
    bool free[20] = {};
    Vec3 cellAt[20] = {};
    bool anyFree = false;
    for (int cellIdx = 0; cellIdx < 20; ++cellIdx) {
        ObjectRef target = play::cell(engine, cellIdx);
        auto* place = target.get<boxPlaceScript>();
        if (!place || !place->empty || place->locked)
            continue;
        free[cellIdx] = true;
        cellAt[cellIdx] = target->position();
        anyFree = true;
    }
    std::optional<Move> best;
    std::optional<Neighbours> near;
    for (int dock = 0; dock < 3 && anyFree; ++dock) {
        ObjectRef container = play::dockContainer(engine, dock);
        auto* held = container.get<containerScript>();
        if (!held || held->moveToFirstPlace)
            continue;
        if (!near)
            near = neighbours(engine, free, cellAt);
        for (int cellIdx = 0; cellIdx < 20; ++cellIdx) {
            if (!free[cellIdx])
                continue;
            int score = moveScore(*held, near->of[cellIdx]);
            if (!best || score > best->score)
                best = Move{dock, cellIdx, score};
        }
    }
    return best;
}

bool failed(gameControllerScript& game) {
    return game.levelFailed || (game.levelFailUi && game.levelFailUi->activeSelf());
}

// A propeller of the rescue (or the power-up) is on its way or about to be sent.
bool rescueFlying(Engine& engine) {
    if (auto* game = play::controller(engine); game && game->propellerActive)
        return true;
    for (const auto& object : engine.objects())
        if (!object->markedForDestroy() && object->get<propellerScript>())
            return true;
    return false;
}

// The fail window is in view and not yet on its way out (a continue sends it down; levelFailed
// itself stays set for the rest of the scene).
bool failWindowUp(gameControllerScript& game) {
    if (!game.levelFailUi || !game.levelFailUi->activeSelf())
        return false;
    auto* animator = game.levelFailUi.get<Animator>();
    return !(animator && animator->getBool("down"));
}

// How one level ended, for the multi-level run.
struct LevelEnd {
    bool won = false;
};

// Plays the level scene that is loaded (or loads it) to its end and prints its JSON line. With
// `continueWithCoins`, a failed level is continued with coins while they last.
int playLevel(const host::HostOptions& options, Engine& engine,
              const std::shared_ptr<services::RecordingHaptics>& haptics, bool load,
              bool continueWithCoins, std::chrono::steady_clock::time_point wallStart,
              LevelEnd& end) {
    if (load) {
        engine.noteInput("start");
        engine.loadSceneNow("levelScene");
    }
    const double levelStart = engine.time();
    const double timeLimit = levelStart + kGameTimeLimit;
    auto* game = play::controller(engine);
    if (!game) {
        std::cerr << "autoplay: the level scene has no game controller\n";
        return 1;
    }
    const std::int32_t level = engine.prefs().getInt("level");
    auto step = play::frameStep(engine);
    play::BallLedger ledger;
    play::RestWatch rest;
    int moves = 0;
    int continues = 0;
    int missed = 0;
    bool claimed = false;
    bool stuck = false;

    auto ended = [&] {
        game = play::controller(engine);
        return !game || game->levelWon || (continueWithCoins ? failWindowUp(*game) : failed(*game));
    };
    // Pays 100 coins to go on, through the fail window's own button; false when short of coins.
    auto continueLevel = [&] {
        if (gameControllerScript::storedCoins(engine.prefs()) < kContinuePrice)
            return false;
        for (double until = engine.time() + kWindowWait; engine.time() < until; step())
            if (pressIfShown(engine, "continue-coins"))
                return true;
        return false;
    };
    // Until the board is at rest, or has stood still for a while with examinations that only
    // re-queue one another, or keeps exchanging balls past kSettleLimit.
    auto settle = [&] {
        double stillSince = -1.0;
        const double giveUp = std::min(timeLimit, engine.time() + kSettleLimit);
        // One look a frame: nothing runs between the look after a step and the loop's test.
        play::RestWatch::Look look{rest.atRest(engine), false};
        while (!ended() && !look.atRest && engine.time() < giveUp) {
            step();
            look = rest.look(engine);
            if (!look.quiet) {
                stillSince = -1.0;
            } else if (stillSince < 0.0) {
                stillSince = engine.time();
            } else if (engine.time() - stillSince >= kStillSeconds) {
                break;
            }
        }
    };
    auto checkInvariants = [&]() -> bool {
        auto faults = ledger.check(engine, haptics->count(services::HapticPreset::SoftImpact));
        const double coin = engine.prefs().getDouble("coin");
        if (!(coin >= 0.0))
            faults.push_back("the stored coins read " + std::to_string(coin));
        if (game && game->score > game->target)
            faults.push_back("the score " + std::to_string(game->score) + " is above the target " +
                             std::to_string(game->target));
        for (const auto& fault : faults)
            std::cerr << "autoplay: invariant broken after move " << moves << ": " << fault << '\n';
        return faults.empty();
    };

    settle();
    if (!checkInvariants())
        return 2;
    for (;;) {
        if (ended()) {
            if (!continueWithCoins || !game || game->levelWon || !continueLevel())
                break;
            ++continues;
            // The rescue picks its containers over a second and a half and sends propellers
            // at them: let them all land before the board is counted again.
            const double rescueStart = engine.time();
            while (engine.time() < rescueStart + kWindowWait &&
                   (engine.time() < rescueStart + kRescueSeconds || rescueFlying(engine)))
                step();
            settle();
            // The rescue's propellers take containers off the board without a burst: the ball
            // count starts afresh from here.
            ledger = play::BallLedger();
            if (!checkInvariants())
                return 2;
            continue;
        }
        if (engine.time() >= timeLimit) {
            stuck = true;
            break;
        }
        std::optional<Move> move = chooseMove(engine);
        if (!move) {
            step(); // nothing to play yet: a dock group or the fail check is on its way
            continue;
        }
        // A window that hands over a reward (the level 3 propeller) covers the board: take it.
        if (!claimed && engine.ui().button("claim") && engine.ui().press("claim")) {
            claimed = true;
            settle();
            continue;
        }
        ObjectRef picked = play::dockContainer(engine, move->dock);
        std::string error;
        if (!play::dragDock(engine, move->dock, move->cell, step, &error)) {
            std::cerr << "autoplay: " << error << '\n';
            return 1;
        }
        auto* moved = picked.get<containerScript>();
        if (!moved || !(moved->moveToBoxPlace || moved->placed)) {
            // Something in front of the board took the pointer; give it time, then give up.
            if (++missed > kMissedDragLimit) {
                std::cerr << "autoplay: " << missed
                          << " drags in a row did not reach the board (is a window open?)\n";
                stuck = true;
                break;
            }
            settle();
            continue;
        }
        missed = 0;
        ++moves;
        settle();
        if (ended())
            continue;
        if (!checkInvariants())
            return 2;
    }

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    nlohmann::json line;
    line["seed"] = options.seed;
    line["level"] = level;
    line["won"] = game && game->levelWon;
    line["failed"] = game && !game->levelWon && failed(*game);
    line["score"] = game ? game->score : 0;
    line["target"] = game ? game->target : 0;
    line["moves"] = moves;
    if (continueWithCoins)
        line["continues"] = continues;
    line["game_seconds"] = engine.time() - levelStart;
    line["wall_seconds"] = wall;
    std::cout << line.dump() << std::endl;
    end.won = game && game->levelWon;
    if (stuck) {
        std::cerr << "autoplay: the level did not end (within " << kGameTimeLimit
                  << " s of game time); at rest: " << (play::atRest(engine) ? "yes" : "no") << '\n';
        for (const auto& object : engine.objects()) {
            auto* c = object->get<containerScript>();
            if (!c || !object->activeInHierarchy())
                continue;
            std::cerr << "  " << object->name << (c->onCheck ? " onCheck" : "")
                      << (c->fullSame ? " fullSame" : "") << (c->moveToBoxPlace ? " toCell" : "")
                      << (c->moveToFirstPlace ? " toDock" : "") << (c->active ? " held" : "")
                      << (object->markedForDestroy() ? " destroyed" : "") << '\n';
        }
        if (game)
            std::cerr << "  checkingActive " << game->checkingActive << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int runAutoplay(const host::HostOptions& options, Engine& engine) {
    const auto wallStart = std::chrono::steady_clock::now();
    auto haptics = std::make_shared<services::RecordingHaptics>();
    engine.services().haptics = haptics;
    // Nobody reads the debug log during a bot run: keep only its latest lines, so that hours of
    // game time stay within a few megabytes.
    engine.log().capacity = kLogLines;
    const int levels = std::max(1, options.levels);
    for (int i = 0; i < levels; ++i) {
        LevelEnd end;
        const auto levelWall = i == 0 ? wallStart : std::chrono::steady_clock::now();
        if (int code = playLevel(options, engine, haptics, i == 0, levels > 1, levelWall, end))
            return code;
        if (!end.won || i + 1 == levels)
            break;
        // On to the next level as a player goes: the won window's next button reloads the scene.
        ObjectRef finished = engine.find("gameController");
        bool pressed = false;
        for (double until = engine.time() + kWindowWait; !pressed && engine.time() < until;) {
            pressed = pressIfShown(engine, "next");
            engine.frame(ScriptRunner::kFrameSeconds);
        }
        if (!pressed || finished) {
            std::cerr << "autoplay: the next-level button of the won window could not be pressed\n";
            return 1;
        }
    }
    return 0;
}

} // namespace cbx::headless
