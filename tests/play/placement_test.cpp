// The player's move through the real pointer path: press, drag frames, release, landing.
#include "Assets/DragAndDrop.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Render.h"
#include "tests/play/PlayFixture.h"

using cbx::game::DragAndDrop;

namespace play_test {
namespace {

using cbx::services::HapticPreset;

class Placement : public PlayFixture {
  protected:
    void SetUp() override { settle(); } // the first group has glided in
    cbx::Vec2 screenOf(cbx::Vec3 world) { return *cbx::scene::screenPointOf(engine, world); }
    cbx::Vec3 cellPos(int index) { return cbx::scene::cell(engine, index)->position(); }
};

// The release and the landing are two moments: the cell is taken on the release frame while the
// container still hangs at 1.06, and only the glide afterwards brings it to 0.44 and marks it
// placed.
TEST_F(Placement, DropLandsOnTheCellAndRunsTheLanding) {
    cbx::ObjectRef held = cbx::scene::dockContainer(engine, 0);
    ASSERT_TRUE(held);
    std::string error;
    ASSERT_TRUE(cbx::scene::dragDockPath(engine, 0, {cellPos(8)}, step, &error)) << error;
    EXPECT_FLOAT_EQ(held->position().y, 1.06f); // still held height on the release frame
    EXPECT_FALSE(cellAt(8).empty);              // taken at the release
    settle();
    EXPECT_TRUE(cs(held).placed);
    EXPECT_FLOAT_EQ(held->position().y, 0.44f);
    EXPECT_FLOAT_EQ(held->position().x, cellPos(8).x);
    EXPECT_EQ(haptics->count(HapticPreset::LightImpact), 2); // the press and the landing
    // One of the dock's three containers has landed, which leaves two.
    EXPECT_EQ(game().contCount, 2);
    expectSound();
}

// The path crosses free cell 8 and ends over locked cell 9, so the container lands on 8 although
// it was let go over 9. A placed container under the release point acts differently: it clears the
// choice.
TEST_F(Placement, LockedCellNeverReplacesTheChoice) {
    cellAt(9).locked = true;
    cellAt(9).empty = false;
    cbx::ObjectRef held = cbx::scene::dockContainer(engine, 0);
    ASSERT_TRUE(cbx::scene::dragDockPath(engine, 0, {cellPos(8), cellPos(9)}, step));
    settle();
    EXPECT_TRUE(cs(held).selectedBoxPlace == cbx::scene::cell(engine, 8));
    EXPECT_FLOAT_EQ(held->position().x, cellPos(8).x);
}

// A removed cell takes nothing, as a locked one: over its place the choice made before stays.
TEST_F(Placement, ARemovedCellNeverReplacesTheChoice) {
    // The level is set before the scene loads, and the dock container is fetched only after the
    // reload, since the test needs the one belonging to the new scene.
    engine.prefs().setInt("level", 6); // cells 9 and 10 removed
    engine.loadSceneNow("levelScene");
    settle();
    ASSERT_TRUE(cellAt(9).lockedFull);
    cbx::ObjectRef held = cbx::scene::dockContainer(engine, 0);
    ASSERT_TRUE(cbx::scene::dragDockPath(engine, 0, {cellPos(8), cellPos(9)}, step));
    settle();
    EXPECT_TRUE(cs(held).placed);
    EXPECT_TRUE(cs(held).selectedBoxPlace == cbx::scene::cell(engine, 8));
    EXPECT_FLOAT_EQ(held->position().x, cellPos(8).x);
}

TEST_F(Placement, ReleaseWithNoCellGoesBackToTheDock) {
    cbx::ObjectRef held = cbx::scene::dockContainer(engine, 1);
    const cbx::Vec3 dock = cs(held).firstPlace;
    ASSERT_TRUE(cbx::scene::dragDock(engine, 1, std::nullopt, step));
    // The flag is checked before settling, as the way back is a glide that begins at the release.
    EXPECT_TRUE(cs(held).moveToFirstPlace);
    settle();
    EXPECT_FALSE(cs(held).placed);
    EXPECT_TRUE(cbx::arrived(held->position(), dock));
    EXPECT_EQ(held->get<cbx::Animator>()->state(), "firstPlaced");
}

// A drop lands only where the player lets go: carried over a cell and then off it, the
// container loses its choice; across two free cells it lands on the second. Only the cell
// under the container is highlighted.
TEST_F(Placement, ADropLandsOnlyWhereThePlayerLetsGo) {
    struct Case {
        const char* name;
        std::vector<const char*> path; // a cell index, "none", "dock" (its own) or "placed"
        int landsOn;                   // -1: back to the dock
    };
    // Every path starts over cell 8, so each case also shows that a choice once made can be
    // dropped. In the last one 13 replaces 8, and 8 must end up free.
    const Case cases[] = {
        {"over a cell, then off the board", {"8", "none"}, -1},
        {"over a cell, then back over its dock", {"8", "dock"}, -1},
        {"over a cell, then over a placed container", {"8", "placed"}, -1},
        {"across two free cells", {"8", "13"}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last case lands its container; the others send theirs back, so dock 0 has one
        // to offer at the start of each case. A landing case added before the last would use it
        // up.
        clearBoard();
        settle();
        auto placed = put(10, one(0, 2));
        cbx::ObjectRef held = cbx::scene::dockContainer(engine, 0);
        ASSERT_TRUE(held);
        const cbx::Vec3 dock = cs(held).firstPlace;
        std::vector<cbx::Vec3> path;
        for (const char* stop : c.path) {
            const std::string s = stop;
            // Any stop other than the three words must be a cell index, because stoi throws on
            // other text.
            path.push_back(s == "none"     ? *cbx::scene::offBoardPoint(engine)
                           : s == "dock"   ? dock
                           : s == "placed" ? placed->position()
                                           : cellPos(std::stoi(s)));
        }
        ASSERT_TRUE(cbx::scene::dragDockPath(engine, 0, path, step));
        for (int i = 0; i < 20; ++i) {
            // A cell counts as lit when its renderer holds the second of its materials. This is
            // read before settling, so the highlight has to go with the release and not with the
            // landing.
            const bool lit =
                cellAt(i).placeIn.get<cbx::MeshRenderer>()->material == cellAt(i).mats[1];
            EXPECT_EQ(lit, false) << "cell " << i << " still highlighted after the release";
        }
        settle();
        if (c.landsOn < 0) {
            EXPECT_FALSE(cs(held).placed);
            EXPECT_TRUE(cbx::arrived(held->position(), dock));
            EXPECT_TRUE(cellAt(8).empty);
        } else {
            EXPECT_TRUE(cs(held).placed);
            EXPECT_FLOAT_EQ(held->position().x, cellPos(c.landsOn).x);
            EXPECT_FLOAT_EQ(held->position().z, cellPos(c.landsOn).z);
            EXPECT_TRUE(cellAt(8).empty) << "the cell passed over stays free";
        }
        expectSound();
    }
}

// While the container is carried, only the cell under it is lit.
TEST_F(Placement, OnlyTheCellUnderTheHeldContainerIsLit) {
    cbx::ObjectRef held = cbx::scene::dockContainer(engine, 0);
    // The pointer is driven by hand here because the lit cells must be read between the stops,
    // while the container is still held.
    engine.input().pointerDown(screenOf(held->position()));
    frame();
    auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 20; ++i)
            if (cellAt(i).placeIn.get<cbx::MeshRenderer>()->material == cellAt(i).mats[1])
                on.push_back(i);
        return on;
    };
    // The plane faces the camera and passes through the container, so a point on it can be turned
    // into the screen position that drags the container there.
    const cbx::Plane plane =
        cbx::Plane::through(cbx::Camera::main(engine)->object().forward(), held->position());
    auto hold = [&](cbx::Vec3 over) {
        // The container is held kHeldZOffset further along z than the pointer's point, so the aim
        // is moved back by that much. Its y is then solved from normal · p + distance = 0 to put
        // it on the plane: with normal (0, 1, 0) and distance -1.06, y is 1.06 for every x and z.
        // The normal's y must not be zero.
        cbx::Vec3 aim{over.x, 0.0f, over.z - DragAndDrop::kHeldZOffset};
        aim.y =
            -(plane.distance + plane.normal.x * aim.x + plane.normal.z * aim.z) / plane.normal.y;
        engine.input().pointerMove(screenOf(aim));
        frame(3);
    };
    hold(cellPos(8));
    EXPECT_EQ(lit(), std::vector<int>{8});
    hold(*cbx::scene::offBoardPoint(engine));
    EXPECT_EQ(lit(), std::vector<int>{});
    hold(cellPos(13));
    EXPECT_EQ(lit(), std::vector<int>{13});
    hold(cs(held).firstPlace);
    EXPECT_EQ(lit(), std::vector<int>{});
    // The last stop was over its own dock with no cell lit, so the release has no cell to land on.
    engine.input().pointerUp(screenOf(held->position()));
    settle();
    EXPECT_FALSE(cs(held).placed);
}

TEST_F(Placement, APlacedContainerIgnoresThePointer) {
    auto placed = put(8, one(0, 2));
    const cbx::Vec3 before = placed->position();
    engine.input().pointerDown(screenOf(before));
    frame();
    engine.input().pointerMove(screenOf(cellPos(12)));
    frame(3);
    engine.input().pointerUp(screenOf(cellPos(12)));
    frame();
    EXPECT_TRUE(cbx::arrived(placed->position(), before));
    EXPECT_FALSE(cs(placed).active);
    // Pressing a dock container gives one light impact; none here means that the press was not
    // taken at all.
    EXPECT_EQ(haptics->count(HapticPreset::LightImpact), 0);
}

TEST_F(Placement, PressedWhileGlidingGivesTheCellBack) {
    cbx::ObjectRef held = cbx::scene::dockContainer(engine, 2);
    ASSERT_TRUE(cbx::scene::dragDockPath(engine, 2, {cellPos(8)}, step));
    // The drag returns on the release frame, so one more frame is needed to start the glide. The
    // press must come before the landing, as a placed container ignores the pointer.
    frame(); // gliding onto cell 8
    ASSERT_TRUE(cs(held).moveToBoxPlace);
    cbx::Camera* camera = cbx::Camera::main(engine);
    const cbx::Plane plane = cbx::Plane::through(camera->object().forward(), held->position());
    engine.input().pointerDown(screenOf(held->position()));
    frame();
    // Cell 8 is free again from the press itself, before another cell has been chosen.
    EXPECT_TRUE(cellAt(8).empty);
    // The aim is set back in z because the container is held ahead of the pointer, and its y again
    // comes from the plane's equation.
    cbx::Vec3 aim{cellPos(16).x, 0.0f, cellPos(16).z - 1.0f};
    aim.y = -(plane.distance + plane.normal.x * aim.x + plane.normal.z * aim.z) / plane.normal.y;
    for (int i = 0; i < 8; ++i) {
        engine.input().pointerMove(screenOf(aim));
        frame();
    }
    engine.input().pointerUp(screenOf(aim));
    settle();
    EXPECT_TRUE(cs(held).selectedBoxPlace == cbx::scene::cell(engine, 16));
    EXPECT_TRUE(cellAt(8).empty);
    EXPECT_FALSE(cellAt(16).empty);
    expectSound();
}

TEST_F(Placement, ThirdLandingRefillsTheDockBeforeTheQueueIsExamined) {
    // The container template, wrapped so that each clone writes a line when it is made.
    cbx::Prefab original = game().containerPref;
    // The wrapper calls a copy taken beforehand. Calling through game().containerPref would reach
    // the wrapper itself and never end.
    game().containerPref.build = [original](cbx::Engine& e) -> cbx::Object& {
        e.log("made a container");
        return original.build(e);
    };
    // No two of cells 0, 8 and 19 are neighbours, so the landings pass no balls between them.
    const int cells[] = {0, 8};
    for (int dock = 0; dock < 2; ++dock) {
        ASSERT_TRUE(cbx::scene::dragDock(engine, dock, cells[dock], step));
        settle();
    }
    // Drops the lines of the first two landings, whose examinations would otherwise be found ahead
    // of the refill.
    newLog();
    ASSERT_TRUE(cbx::scene::dragDock(engine, 2, 19, step));
    std::vector<std::string> lines;
    // The loop stops after the first frame that makes a container, with all of that frame's lines
    // gathered. The examination line must therefore come in that same frame, after the first
    // clone's line, for the checks below to pass.
    for (int f = 0; f < 60 && countOf(lines, "made a container") == 0; ++f) {
        frame();
        for (auto& line : newLog())
            lines.push_back(line);
    }
    auto made = std::find(lines.begin(), lines.end(), "made a container");
    auto examined = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("importance sont say", 0) == 0;
    });
    ASSERT_NE(made, lines.end());
    ASSERT_NE(examined, lines.end());
    EXPECT_LT(made - lines.begin(), examined - lines.begin());
    EXPECT_EQ(countOf(lines, "made a container"), 3);
    EXPECT_EQ(game().contCount, 3);
}

class TutorialLevel : public PlayFixture {
  protected:
    TutorialLevel() : PlayFixture(1) {}
};

// The second landing puts the three beside the six, as cells 5 and 6 are neighbours. 6 + 3 = 9
// fills one container, which bursts for nine points, and the emptied giver leaves too, so both
// cells end up free.
TEST_F(TutorialLevel, SixAndThreeOfColourZeroSideBySideScoreNine) {
    settle();
    ASSERT_TRUE(cbx::scene::dragDock(engine, 0, 5, step));
    settle();
    ASSERT_TRUE(cbx::scene::dragDock(engine, 1, 6, step));
    settle();
    EXPECT_EQ(game().score, 9);
    EXPECT_TRUE(cellAt(5).empty && cellAt(6).empty);
    expectSound();
}

} // namespace
} // namespace play_test
