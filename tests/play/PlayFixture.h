#pragma once
// A level scene in an engine of its own, with helpers that put containers with given
// contents on cells and run the game frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/services/haptics/Haptics.h"
#include "scene/DebugBoard.h"
#include "scene/Invariants.h"
#include "scene/PointerPlay.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "tests/support/LevelScene.h"

namespace play_test {

using cbx::scene::Contents;

inline Contents one(int colour, int count) { return {colour, count, 999, 0}; }
inline Contents two(int c1, int n1, int c2, int n2) { return {c1, n1, c2, n2}; }

// A random board for the tests that play many: the free cells shuffled, how many of them to fill
// (at least two, two left over) and the contents drawn one by one, always in the same order, so
// a seed always gives the same board.
struct RandomBoard {
    RandomBoard(std::uint32_t seed, const std::vector<int>& free) : random(seed), cells(free) {
        std::shuffle(cells.begin(), cells.end(), random);
        count = draw(2, static_cast<int>(cells.size()) - 2);
    }
    int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    // One colour, or two with nine balls at most.
    Contents contents() {
        const int c1 = draw(0, 3), n1 = draw(1, 8);
        if (draw(0, 1) == 0)
            return one(c1, n1);
        const int c2 = (c1 + draw(1, 3)) % 4;
        return two(c1, n1, c2, draw(1, 9 - n1));
    }

    std::mt19937 random;
    std::vector<int> cells; // the first `count` to fill, then more free ones
    int count = 0;
};

class PlayFixture : public ::testing::Test {
  protected:
    explicit PlayFixture(int level = 2) {
        haptics = std::make_shared<cbx::services::RecordingHaptics>();
        engine.services().haptics = haptics;
        engine.prefs().setInt("level", level);
        engine.prefs().setInt("propeller", 2);
        engine.prefs().setFloat("coin", 200.0f);
        // A player who knows the board: no card stops the clock at the start.
        cbx::scene::markAllIntroduced(engine.prefs());
        testsupport::loadLevelScene(engine);
        step = cbx::scene::frameStep(engine);
        frame();
        clearBoard();
        engine.log().takeNew();
    }

    // Takes the level's own start containers away, so each test lays out its own board.
    void clearBoard() {
        for (const auto& found : engine.findAllWithTag("container"))
            if (auto* c = found.get<cbx::game::containerScript>(); c && c->placed)
                c->containerDestroy();
        frame();
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            step();
    }
    void runFor(double seconds) { frame(static_cast<int>(seconds * 60.0 + 0.5)); }

    cbx::game::gameControllerScript& game() { return *cbx::scene::controller(engine); }
    cbx::game::boxPlaceScript& cellAt(int index) {
        return *cbx::scene::cell(engine, index).get<cbx::game::boxPlaceScript>();
    }

    // A container standing on `cell` with these contents, started (placed, filled).
    cbx::ObjectRef put(int cell, const Contents& contents) {
        std::string error;
        cbx::ObjectRef made = cbx::scene::putContainer(engine, cell, contents, &error);
        EXPECT_TRUE(made) << error;
        frame();
        return made;
    }
    static cbx::game::containerScript& cs(const cbx::ObjectRef& ref) {
        return *ref.get<cbx::game::containerScript>();
    }
    static int total(const cbx::ObjectRef& ref) {
        return cs(ref).firstColorCount + cs(ref).secondColorCount;
    }

    // Runs until nothing moves any more (or the limit passes).
    void settle(double limitSeconds = 30.0) {
        double end = engine.time() + limitSeconds;
        while (!cbx::scene::atRest(engine) && engine.time() < end)
            frame();
    }
    void expectSound() {
        for (const auto& fault : cbx::scene::boardFaults(engine))
            ADD_FAILURE() << fault;
    }
    std::vector<std::string> newLog() { return engine.log().takeNew(); }
    static int countOf(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    cbx::Engine engine;
    std::shared_ptr<cbx::services::RecordingHaptics> haptics;
    cbx::scene::FrameStep step;
};

} // namespace play_test
