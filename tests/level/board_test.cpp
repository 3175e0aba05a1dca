/*
 * Checks that the level's cell and dock positions, its colliders and its camera fit together. One
 * test fills the whole board and compares a sphere query with the neighbours worked out from the
 * cell numbers. Another projects the positions to a portrait screen, and the last casts rays down
 * onto free and taken cells. Moving cells, resizing colliders or shifting the camera can therefore
 * break these tests without any change to the game rules.
 */
#include <cstdlib>
#include <set>

#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "scene/SceneParts.h"
#include "tests/level/LevelFixture.h"

using cbx::game::boxPlaceScript;
using cbx::game::containerScript;

namespace {

TEST_F(LevelTest, NeighbourSphereFindsExactlyTheCellsAround) {
    startLevel(2);
    // One container on every cell, at the height a landing leaves it.
    std::vector<cbx::ObjectRef> onCell(20);
    for (int i = 0; i < 20; ++i) {
        cbx::Vec3 p = cbx::scene::cellPosition(i);
        // The sphere is centred on the container, so its height matters for which neighbours lie
        // within reach.
        p.y = cbx::scene::kPlacedY;
        onCell[static_cast<std::size_t>(i)] = engine->instantiate(game().containerPref, p);
    }
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        std::set<int> found;
        // The hits are matched against the containers made above, so the container itself, the
        // cells and the level's own boxes do not count.
        for (cbx::Collider* hit : engine->physics().overlapSphere(
                 onCell[static_cast<std::size_t>(i)]->position(), 1.5f)) {
            for (int k = 0; k < 20; ++k)
                if (k != i && &hit->object() == onCell[static_cast<std::size_t>(k)].get())
                    found.insert(k);
        }
        std::set<int> around;
        for (int k = 0; k < 20; ++k) {
            // Four cells to a row: k / 4 is the row and k % 4 the column. Cell 5 is row 1, column
            // 1 and has eight neighbours, 0, 1, 2, 4, 6, 8, 9 and 10; corner cell 0 has 1, 4 and
            // 5.
            const int dr = std::abs(k / 4 - i / 4), dc = std::abs(k % 4 - i % 4);
            if (k != i && dr <= 1 && dc <= 1)
                around.insert(k);
        }
        EXPECT_EQ(found, around);
    }
}

TEST_F(LevelTest, CameraSeesTheBoardDocksAndTargetInPortrait) {
    startLevel(2);
    auto* camera = cbx::Camera::main(*engine);
    ASSERT_NE(camera, nullptr);
    const cbx::Vec2 screen{1080.0f, 1920.0f};
    auto inside = [&](cbx::Vec3 p) {
        const cbx::Vec2 s = camera->worldToScreenPoint(p, screen);
        return s.x > 0 && s.x < screen.x && s.y > 0 && s.y < screen.y;
    };
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(inside(cbx::scene::cellPosition(i))) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(inside(cbx::scene::dockPosition(i))) << i;
    EXPECT_TRUE(inside(cbx::scene::kTargetPosition));
    // row 0 is at the top, the docks at the bottom, cell 0 on the left
    const auto top = camera->worldToScreenPoint(cbx::scene::cellPosition(0), screen);
    const auto right = camera->worldToScreenPoint(cbx::scene::cellPosition(3), screen);
    const auto dock = camera->worldToScreenPoint(cbx::scene::dockPosition(1), screen);
    // Screen y grows downwards here, so the smaller value is nearer the top.
    EXPECT_LT(top.y, dock.y);
    EXPECT_LT(top.x, right.x);
    // a spawn 12 units beside a dock is out of sight
    EXPECT_FALSE(inside(cbx::scene::dockPosition(0) + cbx::Vec3(12.0f, 0.0f, 0.0f)));
}

TEST_F(LevelTest, DownwardRayFromAHeldContainerHitsTheCellBelow) {
    startLevel(2);
    // cells the level 2 box leaves free; over a taken cell the ray meets its container
    for (int i : {0, 9, 19}) {
        cbx::Vec3 from = cbx::scene::cellPosition(i);
        from.y = 1.06f;
        // The ray starts above the cell and points straight down, and the first thing it meets
        // must be that very cell's own script, not a neighbour's.
        const auto hit = engine->physics().raycast(cbx::Ray{from, {0.0f, -1.0f, 0.0f}});
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit.collider->object().get<boxPlaceScript>(), &cell(i));
    }
    cbx::Vec3 over = cbx::scene::cellPosition(5);
    over.y = 1.06f;
    // Cell 5 carries one of the level 2 boxes, which lies between the ray's start and the cell.
    const auto hit = engine->physics().raycast(cbx::Ray{over, {0.0f, -1.0f, 0.0f}});
    ASSERT_TRUE(hit);
    EXPECT_NE(hit.collider->object().get<containerScript>(), nullptr);
}

} // namespace
