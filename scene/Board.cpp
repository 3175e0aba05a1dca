#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Assets/boxPlaceScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Physics.h"
#include "scene/SceneParts.h"
#include "scene/UiTable.h"

using cbx::game::boxPlaceScript;

namespace cbx::scene {

cbx::Vec3 cellPosition(int index) {
    const int row = index / kColumns;
    const int column = index % kColumns;
    return {(static_cast<float>(column) - 1.5f) * kCellSpacing, 0.0f,
            kRowZ0 - static_cast<float>(row) * kCellSpacing};
}

cbx::Vec3 dockPosition(int index) {
    return {(static_cast<float>(index) - 1.0f) * kDockSpacing, kPlacedY, kDockZ};
}

namespace {

constexpr float kCellFloorSize = 1.1f;
constexpr float kCellFloorHeight = 0.1f;

void buildCamera(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& camera = engine.createObject("Main Camera");
    camera.tag = "MainCamera";
    // Straight down on the board, screen-up along +z: rows 0-3 at the top, the docks below,
    // the score target under the score bar.
    camera.localPosition = {0.0f, 12.5f, 1.7f};
    camera.localRotation = glm::angleAxis(glm::radians(90.0f), cbx::Vec3(1.0f, 0.0f, 0.0f));
    camera.add<cbx::Camera>().fieldOfView = 60.0f;
    scene.camera = camera.ref();
}

cbx::AnimClip unlockClip() {
    cbx::AnimClip clip;
    clip.duration = 0.35;
    // The code leaves the lock pictures on; the animation takes them away with a small pop.
    clip.apply = [](cbx::Object& cell, float t) {
        for (const char* name : {"lockImg", "lockScoreText", "rwImg"})
            if (cbx::Object* child = cell.child(name))
                child->setActive(false);
        // The floor pops wide and settles back to a free cell's own floor.
        const float pop = kCellFloorSize * (1.0f + 0.12f * std::sin(3.14159265f * t));
        if (cbx::Object* floor = cell.child("placeIn"))
            floor->localScale = {pop, kCellFloorHeight, pop};
    };
    return clip;
}

// The looks of a cell's parts: the padlock's gold, steel and keyhole, the advertisement
// lock's plate and mark.
const std::array<cbx::MaterialRef, 5>& lockLooks() {
    static const std::array<cbx::MaterialRef, 5> looks = {
        cbx::makeMaterial("padlock", {0.98f, 0.78f, 0.22f, 1.0f}),
        cbx::makeMaterial("padlock shackle", {0.8f, 0.82f, 0.86f, 1.0f}),
        cbx::makeMaterial("padlock keyhole", {0.18f, 0.13f, 0.08f, 1.0f}),
        cbx::makeMaterial("ad lock plate", {0.2f, 0.68f, 0.38f, 1.0f}),
        cbx::makeMaterial("ad lock mark", {0.95f, 0.97f, 0.95f, 1.0f}),
    };
    return looks;
}
enum Look : std::int8_t { kNoLook = -1, kGold, kSteel, kHole, kAdPlate, kAdMark, kFloor };

// A part of a cell: under an earlier part (or the cell), placed and sized, drawn as a mesh in
// a look, or carrying a text over the board.
struct CellPart {
    const char* name;
    std::int8_t parent; // -1: the cell
    Look look;
    cbx::Mesh mesh;
    float px, py, pz, sx, sy, sz;
    const char* text = nullptr; // a WorldText of this height and colour
    float textHeight = 0.0f;
    const UiColor* textColor = nullptr; // white when none
};

constexpr UiColor kScoreInk{1.0f, 0.92f, 0.6f, 1.0f};

// The play mark's bars side by side, shorter and shorter: a triangle pointing right.
constexpr int kBars = 7;
constexpr CellPart playBar(int i) {
    return {"play", 7,     kAdMark, cbx::Mesh::Box, -0.12f + 0.042f * static_cast<float>(i),
            0.12f,  0.12f, 0.044f,  0.02f,          0.36f * (1.0f - static_cast<float>(i) / kBars)};
}

// The floor; the padlock lying on the cell, seen from above (a gold body with a keyhole and the
// shackle's arch above it, toward the top of the screen); the score the cell opens at; the
// advertisement lock (a green plate with a light play mark and "AD" under it).
constexpr CellPart kCellParts[] = {
    {"placeIn", -1, kFloor, cbx::Mesh::Box, 0, 0, 0, kCellFloorSize, kCellFloorHeight,
     kCellFloorSize},
    /* 1 */ {"lockImg", -1, kNoLook, cbx::Mesh::Box, 0.0f, 0.06f, 0.2f, 0.52f, 0.52f, 0.52f},
    {"shackle", 1, kSteel, cbx::Mesh::Torus, 0.0f, 0.0f, 0.2f, 0.62f, 0.5f, 0.62f},
    {"body", 1, kGold, cbx::Mesh::Box, 0.0f, 0.06f, -0.05f, 0.72f, 0.12f, 0.56f},
    {"keyhole", 1, kHole, cbx::Mesh::Cylinder, 0.0f, 0.13f, -0.02f, 0.12f, 0.02f, 0.12f},
    {"keyslot", 1, kHole, cbx::Mesh::Box, 0.0f, 0.13f, -0.12f, 0.05f, 0.02f, 0.16f},
    {"lockScoreText", -1, kNoLook, cbx::Mesh::Box, 0.0f, 0.15f, -0.36f, 1, 1, 1, "", 0.3f,
     &kScoreInk},
    /* 7 */ {"rwImg", -1, kNoLook, cbx::Mesh::Box, 0.0f, 0.06f, 0.0f, 1, 1, 1},
    {"plate", 7, kAdPlate, cbx::Mesh::Box, 0.0f, 0.05f, 0.12f, 0.8f, 0.1f, 0.56f},
    playBar(0),
    playBar(1),
    playBar(2),
    playBar(3),
    playBar(4),
    playBar(5),
    playBar(6),
    {"adLabel", 7, kNoLook, cbx::Mesh::Box, 0.0f, 0.15f, -0.36f, 1, 1, 1, "AD", 0.22f},
};
constexpr std::size_t kCellPartCount = sizeof(kCellParts) / sizeof(kCellParts[0]);

void buildCell(cbx::Engine& engine, LevelScene& scene, int index) {
    cbx::Object& cell = engine.createObject("cell " + std::to_string(index));
    cell.localPosition = cellPosition(index);
    // As wide as the spacing, so that the board has no gap between cells where the held
    // container's ray would meet the ground and lose its choice.
    cbx::Collider::box(cell, {kCellSpacing, 0.2f, kCellSpacing});
    cell.add<cbx::Animator>().addState("boxPlaceUnlockAnim", unlockClip());

    cbx::Object* parts[kCellPartCount];
    for (std::size_t i = 0; i < kCellPartCount; ++i) {
        const CellPart& p = kCellParts[i];
        cbx::Object& part =
            engine.createObject(p.name, (p.parent < 0 ? cell : *parts[p.parent]).ref());
        part.localPosition = {p.px, p.py, p.pz};
        part.localScale = {p.sx, p.sy, p.sz};
        if (p.look != kNoLook)
            addMesh(part, p.mesh,
                    p.look == kFloor ? cellMaterials()[0]
                                     : lockLooks()[static_cast<std::size_t>(p.look)]);
        if (p.text) {
            auto& text = part.add<cbx::WorldText>();
            text.text = p.text;
            text.height = p.textHeight;
            if (p.textColor)
                text.color = {p.textColor->r, p.textColor->g, p.textColor->b, p.textColor->a};
        }
        parts[i] = &part;
    }

    auto& place = cell.add<boxPlaceScript>();
    place.placeIn = parts[0]->ref();
    place.mats = cellMaterials();
    scene.cells.push_back(cell.ref());
}

} // namespace

void buildBoard(cbx::Engine& engine, LevelScene& scene) {
    buildCamera(engine, scene);

    cbx::Object& ground = engine.createObject("ground");
    // Under the rows, from a little beyond row 0 to a little beyond the last row.
    ground.localPosition = {0.0f, -0.1f, kRowZ0 - 2.4f};
    ground.localScale = {5.6f, 0.1f, 7.0f};
    addMesh(ground, cbx::Mesh::Box, cbx::makeMaterial("board", {0.16f, 0.19f, 0.24f, 1.0f}));

    // What the held container's ray meets off the cells: the ground, far beyond what the
    // camera shows, and the dock pads. Neither is a cell, so carried over them a container
    // loses its choice and, let go there, goes back to its dock. Under the cells' colliders.
    cbx::Object& around = engine.createObject("ground collider");
    around.tag = kGroundTag;
    around.localPosition = {0.0f, -0.1f, kRowZ0 - 2.4f};
    cbx::Collider::box(around, {40.0f, 0.1f, 40.0f});

    for (int i = 0; i < kCellCount; ++i)
        buildCell(engine, scene, i);

    for (int i = 0; i < 3; ++i) {
        cbx::Object& dock = engine.createObject("dock " + std::to_string(i));
        dock.tag = kDockPadTag;
        dock.localPosition = dockPosition(i) - cbx::Vec3(0.0f, kPlacedY + 0.05f, 0.0f);
        dock.localScale = {1.2f, 0.05f, 1.2f};
        addMesh(dock, cbx::Mesh::Box, cbx::makeMaterial("dock", {0.22f, 0.26f, 0.32f, 1.0f}));
        cbx::Collider::box(dock, cbx::Vec3(1.0f));
        scene.docks.push_back(dock.ref());
    }

    cbx::Object& target = engine.createObject("targetImg");
    target.tag = "Finish";
    target.localPosition = kTargetPosition;
    auto& trigger = cbx::Collider::box(target, {1.6f, 2.0f, 0.8f});
    trigger.isTrigger = true;
    trigger.layer = cbx::layers::kIgnoreRaycast;
    // The ball is drawn by a child, so that the screen layout can stretch it to look round
    // where the camera sees it off-centre while the count's pulse scales the whole target.
    cbx::Object& ball = engine.createObject("targetBall", target.ref());
    addMesh(ball, cbx::Mesh::Sphere, cbx::makeMaterial("score target", {1.0f, 0.85f, 0.3f, 1.0f}));
    cbx::AnimClip count;
    count.duration = 0.2;
    count.apply = [](cbx::Object& o, float t) {
        o.localScale = cbx::Vec3(1.0f + 0.25f * std::sin(3.14159265f * t));
    };
    target.add<cbx::Animator>().addState("uiTargetCountAnim", count);
    scene.targetImg = target.ref();

    cbx::Object& launch = engine.createObject("propellerPlace");
    launch.localPosition = kPropellerLaunch;
    scene.propellerPlace = launch.ref();
}

} // namespace cbx::scene
