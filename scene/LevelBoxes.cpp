#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "platform/engine/Engine.h"
#include "scene/SceneParts.h"

using cbx::game::containerScript;

namespace cbx::scene {

namespace {
constexpr std::int32_t kNone = containerScript::kNoColor;
} // namespace

// Containers on the board at the start of a level, on cells that level leaves free. Levels 2
// and 3 draw colours 0 to 3, later ones 0 to 4; no container is full or close to bursting.
namespace {
constexpr StartContainer kLevelBoxes[] = {
    // level, cell, first colour, count, second colour, count
    {2, 5, 0, 4, 1, 2},       {2, 6, 2, 3, kNone, 0},   {2, 13, 1, 3, 3, 3},
    {2, 14, 0, 2, kNone, 0},

    {3, 5, 1, 5, kNone, 0},   {3, 10, 0, 3, 2, 3},      {3, 13, 3, 4, 1, 1},
    {3, 7, 2, 2, 0, 2},

    {4, 1, 4, 3, kNone, 0},   {4, 6, 0, 2, 3, 4},       {4, 9, 1, 5, 4, 2},
    {4, 14, 2, 3, kNone, 0},  {4, 17, 3, 4, 0, 1},

    {5, 2, 4, 4, 1, 2},       {5, 5, 0, 3, kNone, 0},   {5, 11, 2, 5, 3, 2},
    {5, 13, 1, 4, 4, 3},      {5, 18, 3, 2, kNone, 0},

    {7, 2, 1, 4, 2, 3},       {7, 6, 4, 5, kNone, 0},   {7, 9, 0, 3, 3, 3},
    {7, 15, 2, 4, 1, 2},      {7, 18, 3, 5, kNone, 0},  {7, 13, 4, 2, 0, 4},

    {8, 5, 3, 4, 0, 2},       {8, 7, 1, 5, kNone, 0},   {8, 10, 4, 3, 2, 3},
    {8, 12, 2, 4, kNone, 0},  {8, 18, 0, 3, 1, 4},

    {10, 1, 0, 5, kNone, 0},  {10, 6, 2, 3, 4, 3},      {10, 9, 3, 4, 1, 2},
    {10, 15, 4, 5, kNone, 0},

    {11, 5, 4, 3, 0, 3},      {11, 10, 1, 6, kNone, 0}, {11, 12, 2, 4, 3, 2},
    {11, 14, 0, 2, 4, 4},     {11, 19, 3, 3, kNone, 0},

    {14, 1, 1, 4, 2, 2},      {14, 6, 3, 5, kNone, 0},  {14, 9, 0, 4, 4, 3},
    {14, 11, 2, 3, 1, 3},     {14, 13, 4, 6, kNone, 0}, {14, 18, 0, 3, 2, 2},
};
} // namespace

std::span<const StartContainer> levelBoxTable() { return kLevelBoxes; }

void buildLevelBoxes(cbx::Engine& engine, LevelScene& scene) {
    scene.levelBoxes.assign(kLevelBoxCount, {});
    for (const StartContainer& entry : levelBoxTable()) {
        cbx::ObjectRef& box = scene.levelBoxes[static_cast<std::size_t>(entry.level)];
        if (!box) {
            cbx::Object& group = engine.createObject("levelBox" + std::to_string(entry.level));
            group.setActive(false);
            box = group.ref();
        }
        // Built in place from the container recipe: a scene object, not a clone.
        cbx::Object& container = scene.containerPref.build(engine);
        container.name = "L" + std::to_string(entry.level) + " cell " + std::to_string(entry.cell);
        container.setParent(box, false);
        const cbx::Vec3 cell = cellPosition(entry.cell);
        container.localPosition = {cell.x, kPlacedY, cell.z};
        auto* c = container.get<containerScript>();
        c->startOnScene = true;
        c->selectedBoxPlace = scene.cells[static_cast<std::size_t>(entry.cell)];
        c->firstColor = entry.firstColor;
        c->firstColorCount = entry.firstCount;
        c->secondColor = entry.secondColor;
        c->secondColorCount = entry.secondCount;
    }
}

} // namespace cbx::scene
