#pragma once
// The real level scene for the fail, rescue and propeller tests: an in-memory preference store,
// a recording analytics double, frames of 1/60 s, and helpers that fill the board with
// containers that leave each other alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/propellerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "platform/services/analytics/Analytics.h"
#include "scene/DebugBoard.h"
#include "scene/PointerPlay.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "tests/support/JsonPrint.h"
#include "tests/support/Level6Board.h"
#include "tests/support/LevelScene.h"

namespace fail_test {

using cbx::scene::Contents;

inline Contents one(int colour, int count) { return {colour, count, 999, 0}; }
inline Contents two(int c1, int n1, int c2, int n2) { return {c1, n1, c2, n2}; }

// Level 6: see Level6Board.h; cells 16 and 19 are score-locked at 50 and 100.
inline constexpr int kLevel6 = 6;
using testsupport::kLevel6Free;

class FailFixture : public ::testing::Test {
  protected:
    void startLevel(int level = kLevel6, float coin = 200.0f, int propeller = 2,
                    std::uint64_t seed = 1) {
        prefs->setInt("level", level);
        prefs->setFloat("coin", coin);
        prefs->setInt("propeller", propeller);
        // A player who knows the board: no card stops the clock at the start.
        cbx::scene::markAllIntroduced(*prefs);
        engine = testsupport::startLevelScene(prefs, seed, analytics);
        analytics->events.clear();
    }

    void frame(int n = 1) { testsupport::runFrames(*engine, n); }
    void runFor(double seconds) { testsupport::runSeconds(*engine, seconds); }

    cbx::game::gameControllerScript& game() { return *cbx::scene::controller(*engine); }
    cbx::game::boxPlaceScript& cellAt(int index) {
        return *cbx::scene::cell(*engine, index).get<cbx::game::boxPlaceScript>();
    }
    static cbx::game::containerScript& cs(const cbx::ObjectRef& ref) {
        return *ref.get<cbx::game::containerScript>();
    }

    // Board containers in quiet colours (0-3); the dock gets colours 5-7, which no board
    // container holds.
    static Contents quiet(int cell) { return one(testsupport::quietColour(cell), 3); }
    cbx::ObjectRef put(int cell, const Contents& contents) {
        std::string error;
        cbx::ObjectRef made = cbx::scene::putContainer(*engine, cell, contents, &error);
        EXPECT_TRUE(made) << error;
        return made;
    }
    // Puts quiet containers on these cells, all in one frame, then lets their start-ups run.
    std::vector<cbx::ObjectRef> putQuiet(const std::vector<int>& cells) {
        std::vector<cbx::ObjectRef> made;
        for (int c : cells)
            made.push_back(put(c, quiet(c)));
        frame();
        return made;
    }
    void quietDock(int containers) {
        std::vector<Contents> list;
        for (int i = 0; i < containers; ++i)
            list.push_back(one(5 + i % 3, 2));
        cbx::scene::addDockContents(*engine, list);
        frame();
    }
    // Drags dock container `dock` onto `cell` and runs until it has landed.
    void land(int dock, int cell) {
        std::string error;
        ASSERT_TRUE(cbx::scene::dragDock(
            *engine, dock, cell, [this] { frame(); }, &error))
            << error;
        for (int i = 0; i < 240 && !placedOn(cell); ++i)
            frame();
        ASSERT_TRUE(placedOn(cell)) << "the container did not land on cell " << cell;
    }
    bool placedOn(int cell) {
        for (const auto& ref : engine->findAllWithTag("container")) {
            auto* c = ref.get<cbx::game::containerScript>();
            if (c && c->placed && c->selectedBoxPlace == cbx::scene::cell(*engine, cell))
                return true;
        }
        return false;
    }
    std::vector<cbx::ObjectRef> containers(bool placed) {
        std::vector<cbx::ObjectRef> result;
        for (const auto& ref : engine->findAllWithTag("container")) {
            auto* c = ref.get<cbx::game::containerScript>();
            if (c && c->placed == placed && !ref->markedForDestroy())
                result.push_back(ref);
        }
        return result;
    }
    std::vector<cbx::ObjectRef> propellers() {
        std::vector<cbx::ObjectRef> result;
        for (const auto& object : engine->objects())
            if (object->get<cbx::game::propellerScript>() && !object->markedForDestroy())
                result.push_back(object->ref());
        return result;
    }
    // Fills every free usable cell of level 6 but the given ones with quiet containers.
    void fillLevel6Except(const std::vector<int>& keepFree) {
        std::vector<int> cells;
        for (int c : kLevel6Free)
            if (std::find(keepFree.begin(), keepFree.end(), c) == keepFree.end())
                cells.push_back(c);
        putQuiet(cells);
    }
    // Fills the whole level 6 board and runs the fail check to its end: the window is open.
    void failLevel6() {
        fillLevel6Except({});
        runFor(3.1);
        ASSERT_TRUE(game().levelFailed);
        runFor(0.4); // the window slides into view
    }

    cbx::Animator& failWindow() { return *game().levelFailUi.get<cbx::Animator>(); }
    static std::string text(const cbx::ObjectRef& ref) {
        auto* t = ref.get<cbx::UIText>();
        return t ? t->text : "<no text>";
    }
    std::vector<std::string> newLog() { return engine->log().takeNew(); }
    static int countOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    float coins() { return prefs->getFloat("coin"); }
    bool shopInView() {
        auto* animator = game().shopPage.get<cbx::Animator>();
        return animator && !animator->getBool("down");
    }

    std::shared_ptr<cbx::MemoryPrefStore> prefs = std::make_shared<cbx::MemoryPrefStore>();
    std::shared_ptr<cbx::services::RecordingAnalytics> analytics =
        std::make_shared<cbx::services::RecordingAnalytics>();
    std::unique_ptr<cbx::Engine> engine;
};

} // namespace fail_test
