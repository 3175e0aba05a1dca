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

using cbx::game::boxPlaceScript;
using cbx::game::containerScript;
using cbx::game::gameControllerScript;
using cbx::game::propellerScript;

namespace cbx::tools {

namespace {

constexpr double kGameTimeLimit = 3600.0; // a level that has neither ended by then is stuck
constexpr float kNeighbourRadius = 1.5f;
constexpr int kMissedDragLimit = 20;
constexpr std::int64_t kContinuePrice = 100;
constexpr double kWindowWait = 30.0; // game seconds for a window to take a tap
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
        // The inactive (the boxes of other levels) are passed over before their components.
        if (!collider->enabled || collider->layer < 0 || collider->layer >= 32 ||
            !collider->object().activeInHierarchy())
            continue;
        auto* n = collider->object().get<containerScript>();
        if (!n || !n->placed)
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
        ObjectRef target = scene::cell(engine, cellIdx);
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
        ObjectRef container = scene::dockContainer(engine, dock);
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
    if (auto* game = scene::controller(engine); game && game->propellerActive)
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

// One level played by the bot: loads the level scene (or takes the one loaded), plays it to its
// end and prints its JSON line. With `continueWithCoins`, a failed level is continued with
// coins while they last.
class LevelRun {
  public:
    LevelRun(const host::HostOptions& options, Engine& engine,
             std::shared_ptr<services::RecordingHaptics> haptics, bool continueWithCoins)
        : options_(options), engine_(engine), haptics_(std::move(haptics)),
          continueWithCoins_(continueWithCoins) {}

    // Returns the exit code (0 when the level ended); `end` says how it ended.
    int play(bool load, std::chrono::steady_clock::time_point wallStart, LevelEnd& end);

  private:
    bool ended() {
        game_ = scene::controller(engine_);
        return !game_ || game_->levelWon ||
               (continueWithCoins_ ? failWindowUp(*game_) : failed(*game_));
    }
    // Pays 100 coins to go on, through the fail window's own button; false when short of coins.
    bool continueLevel() {
        if (gameControllerScript::storedCoins(engine_.prefs()) < kContinuePrice)
            return false;
        for (double until = engine_.time() + kWindowWait; engine_.time() < until; step_())
            if (pressIfShown(engine_, "continue-coins"))
                return true;
        return false;
    }
    // Until the board is at rest, or has stood still for a while with examinations that only
    // re-queue one another, or keeps exchanging balls past kSettleLimit.
    void settle() {
        double stillSince = -1.0;
        const double giveUp = std::min(timeLimit_, engine_.time() + kSettleLimit);
        // One look a frame: nothing runs between the look after a step and the loop's test.
        scene::RestWatch::Look look{rest_.atRest(engine_), false};
        while (!ended() && !look.atRest && engine_.time() < giveUp) {
            step_();
            look = rest_.look(engine_);
            if (!look.quiet) {
                stillSince = -1.0;
            } else if (stillSince < 0.0) {
                stillSince = engine_.time();
            } else if (engine_.time() - stillSince >= kStillSeconds) {
                break;
            }
        }
    }
    bool checkInvariants() {
        auto faults = ledger_.check(engine_, haptics_->count(services::HapticPreset::SoftImpact));
        const double coin = engine_.prefs().getDouble("coin");
        if (!(coin >= 0.0))
            faults.push_back("the stored coins read " + std::to_string(coin));
        if (game_ && game_->score > game_->target)
            faults.push_back("the score " + std::to_string(game_->score) + " is above the target " +
                             std::to_string(game_->target));
        for (const auto& fault : faults)
            std::cerr << "autoplay: invariant broken after move " << moves_ << ": " << fault
                      << '\n';
        return faults.empty();
    }
    // The moves: 0 when the level ended, else the exit code.
    int playMoves();
    void printLine(std::int32_t level, std::chrono::steady_clock::time_point wallStart);
    void reportStuck();

    const host::HostOptions& options_;
    Engine& engine_;
    std::shared_ptr<services::RecordingHaptics> haptics_;
    bool continueWithCoins_;
    gameControllerScript* game_ = nullptr;
    scene::FrameStep step_;
    scene::BallLedger ledger_;
    scene::RestWatch rest_;
    double levelStart_ = 0.0;
    double timeLimit_ = 0.0;
    int moves_ = 0;
    int continues_ = 0;
    int missed_ = 0;
    bool claimed_ = false;
    bool stuck_ = false;
};

int LevelRun::play(bool load, std::chrono::steady_clock::time_point wallStart, LevelEnd& end) {
    if (load) {
        engine_.noteInput("start");
        engine_.loadSceneNow("levelScene");
    }
    levelStart_ = engine_.time();
    timeLimit_ = levelStart_ + kGameTimeLimit;
    game_ = scene::controller(engine_);
    if (!game_) {
        std::cerr << "autoplay: the level scene has no game controller\n";
        return 1;
    }
    const std::int32_t level = engine_.prefs().getInt("level");
    // The cards that tell of a level's new things come up as it starts, the game standing
    // still under them: read each as a player does.
    while (pressIfShown(engine_, "intro-close")) {
    }
    step_ = scene::frameStep(engine_);
    settle();
    if (!checkInvariants())
        return 2;
    if (int code = playMoves())
        return code;
    printLine(level, wallStart);
    end.won = game_ && game_->levelWon;
    if (stuck_) {
        reportStuck();
        return 1;
    }
    return 0;
}

int LevelRun::playMoves() {
    for (;;) {
        if (ended()) {
            if (!continueWithCoins_ || !game_ || game_->levelWon || !continueLevel())
                return 0;
            ++continues_;
            // The rescue picks its containers over a second and a half and sends propellers
            // at them: let them all land before the board is counted again.
            const double rescueStart = engine_.time();
            while (engine_.time() < rescueStart + kWindowWait &&
                   (engine_.time() < rescueStart + kRescueSeconds || rescueFlying(engine_)))
                step_();
            settle();
            // The rescue's propellers take containers off the board without a burst: the ball
            // count starts afresh from here.
            ledger_ = scene::BallLedger();
            if (!checkInvariants())
                return 2;
            continue;
        }
        if (engine_.time() >= timeLimit_) {
            stuck_ = true;
            return 0;
        }
        std::optional<Move> move = chooseMove(engine_);
        if (!move) {
            step_(); // nothing to play yet: a dock group or the fail check is on its way
            continue;
        }
        // A window that hands over a reward (the level 3 propeller) covers the board: take it.
        if (!claimed_ && engine_.ui().button("claim") && engine_.ui().tap("claim")) {
            claimed_ = true;
            settle();
            continue;
        }
        ObjectRef picked = scene::dockContainer(engine_, move->dock);
        std::string error;
        if (!scene::dragDock(engine_, move->dock, move->cell, step_, &error)) {
            std::cerr << "autoplay: " << error << '\n';
            return 1;
        }
        auto* moved = picked.get<containerScript>();
        if (!moved || !(moved->moveToBoxPlace || moved->placed)) {
            // Something in front of the board took the pointer; give it time, then give up.
            if (++missed_ > kMissedDragLimit) {
                std::cerr << "autoplay: " << missed_
                          << " drags in a row did not reach the board (is a window open?)\n";
                stuck_ = true;
                return 0;
            }
            settle();
            continue;
        }
        missed_ = 0;
        ++moves_;
        settle();
        if (ended())
            continue;
        if (!checkInvariants())
            return 2;
    }
}

void LevelRun::printLine(std::int32_t level, std::chrono::steady_clock::time_point wallStart) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    nlohmann::json line;
    line["seed"] = options_.seed;
    line["level"] = level;
    line["won"] = game_ && game_->levelWon;
    line["failed"] = game_ && !game_->levelWon && failed(*game_);
    line["score"] = game_ ? game_->score : 0;
    line["target"] = game_ ? game_->target : 0;
    line["moves"] = moves_;
    if (continueWithCoins_)
        line["continues"] = continues_;
    line["game_seconds"] = engine_.time() - levelStart_;
    line["wall_seconds"] = wall;
    std::cout << line.dump() << std::endl;
}

void LevelRun::reportStuck() {
    std::cerr << "autoplay: the level did not end (within " << kGameTimeLimit
              << " s of game time); at rest: " << (scene::atRest(engine_) ? "yes" : "no") << '\n';
    for (const auto& object : engine_.objects()) {
        auto* c = object->get<containerScript>();
        if (!c || !object->activeInHierarchy())
            continue;
        std::cerr << "  " << object->name << (c->onCheck ? " onCheck" : "")
                  << (c->fullSame ? " fullSame" : "") << (c->moveToBoxPlace ? " toCell" : "")
                  << (c->moveToFirstPlace ? " toDock" : "") << (c->active ? " held" : "")
                  << (object->markedForDestroy() ? " destroyed" : "") << '\n';
    }
    if (game_)
        std::cerr << "  checkingActive " << game_->checkingActive << '\n';
}

} // namespace

int runAutoplay(const host::HostOptions& options, Engine& engine) {
    const auto wallStart = std::chrono::steady_clock::now();
    auto haptics = std::make_shared<services::RecordingHaptics>();
    engine.services().haptics = haptics;
    // Nobody reads the debug log during a bot run: it keeps no lines (the examinations write
    // hundreds a move, a tenth of the run's time when they were kept).
    engine.log().capacity = 0;
    const int levels = std::max(1, options.levels);
    for (int i = 0; i < levels; ++i) {
        LevelEnd end;
        const auto levelWall = i == 0 ? wallStart : std::chrono::steady_clock::now();
        LevelRun run(options, engine, haptics, levels > 1);
        if (int code = run.play(i == 0, levelWall, end))
            return code;
        if (!end.won || i + 1 == levels)
            break;
        // On to the next level as a player goes: the won window's next button shows the level
        // road, whose play button reloads the scene.
        ObjectRef finished = engine.find("gameController");
        bool pressed = false;
        for (double until = engine.time() + kWindowWait; !pressed && engine.time() < until;) {
            pressed = pressIfShown(engine, "next") && pressIfShown(engine, "road-play");
            engine.frame(ScriptRunner::kFrameSeconds);
        }
        if (!pressed || finished) {
            std::cerr << "autoplay: the next-level button of the won window could not be pressed\n";
            return 1;
        }
    }
    return 0;
}

} // namespace cbx::tools
