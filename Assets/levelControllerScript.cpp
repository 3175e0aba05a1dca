/*
 * Turns the stored level number into a starting board. A constant table holds one row per level,
 * and levelSet writes the chosen row onto the level box, the game controller's usable-cell count
 * and the lock fields of the cells. awake applies the row; after that, checkPlacesUnlock leaves it
 * to each cell to decide whether its lock opens. A step whose target is not there is skipped, and
 * the rest of the row still applies.
 */
#include "Assets/levelControllerScript.h"

#include "Assets/boxPlaceScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"

namespace cbx::game {

namespace {

using Layout = levelControllerScript::Layout;

// Row n is the layout of level n; rows 0 and 1 change nothing, row 15 serves every level
// from 15 on.
constexpr Layout kLayouts[] = {
    /* 0 */ {-1, -1, {}, {}, {}},
    /* 1 */ {-1, -1, {}, {}, {}},
    /* 2 */ {2, -1, {}, {}, {}},
    /* 3 */ {3, 16, {{16, 50}, {19, 100}, {3, 50}, {0, 100}}, {}, {}},
    /* 4 */ {4, 16, {{16, 60}, {19, 80}, {0, 100}, {3, 120}}, {}, {}},
    /* 5 */ {5, 16, {{0, 60}, {3, 120}}, {16, 19}, {}},
    /* 6 */ {-1, 16, {{19, 50}, {16, 100}}, {}, {10, 9}},
    /* 7 */ {7, 15, {{0, 70}, {4, 90}, {8, 110}, {12, 130}, {16, 150}}, {}, {}},
    /* 8 */ {8, 14, {{0, 40}, {1, 60}, {2, 80}, {3, 140}}, {19, 16}, {}},
    /* 9 */ {-1, 10, {{4, 20}, {12, 30}, {7, 20}, {15, 30}}, {8, 11}, {0, 3, 16, 19}},
    /* 10 */ {10, 16, {{0, 100}, {3, 150}}, {18, 17}, {}},
    /* 11 */ {11, 16, {{0, 100}, {3, 150}}, {18, 17}, {}},
    /* 12 */ {-1, 16, {{0, 100}, {3, 150}}, {19, 16}, {}},
    /* 13 */ {-1, 14, {{8, 120}, {9, 30}, {10, 30}, {11, 120}}, {19, 16}, {}},
    /* 14 */ {14, 16, {{0, 100}, {3, 200}}, {19, 16}, {}},
    /* 15 */ {-1, 16, {{1, 100}, {2, 200}}, {18, 17}, {}},
};

} // namespace

const Layout& levelControllerScript::layoutFor(std::int32_t level) {
    constexpr auto kRows = static_cast<std::int32_t>(sizeof(kLayouts) / sizeof(kLayouts[0]));
    if (level < 0)
        level = 0;
    // Level 40 becomes row 15, the last of the 16, and level -3 becomes row 0. Without both clamps
    // the index would leave the array.
    if (level >= kRows)
        level = kRows - 1;
    return kLayouts[static_cast<std::size_t>(level)];
}

void levelControllerScript::awake() { levelSet(); }

void levelControllerScript::levelSet() {
    gameController = engine().find("gameController");
    const Layout& row = layoutFor(engine().prefs().getInt("level"));
    if (row.levelBox >= 0 && row.levelBox < static_cast<int>(levelBoxes.size()) &&
        levelBoxes[row.levelBox])
        levelBoxes[row.levelBox]->setActive(true);
    // Row 2 has -1 here, so the controller keeps its own count; row 3 writes 16, the 20 cells less
    // its four score-locked ones.
    if (row.usableCells >= 0)
        if (auto* game = gameController.get<gameControllerScript>())
            game->unlockedPlacesCount = row.usableCells;
    // An index outside places, or an entry without a boxPlaceScript, gives null, and the loops
    // below pass over that lock.
    auto cell = [this](int index) -> boxPlaceScript* {
        if (index < 0 || index >= static_cast<int>(places.size()))
            return nullptr;
        return places[index].get<boxPlaceScript>();
    };
    for (const auto& lock : row.scoreLocks) {
        if (auto* place = cell(lock.cell)) {
            place->locked = true;
            place->lockScore = lock.lockScore;
        }
    }
    for (int index : row.adLocks) {
        if (auto* place = cell(index)) {
            place->locked = true;
            place->lockScore = kAdLockScore;
        }
    }
    // Removed cells get lockedFull, not locked: in row 9 cells 0, 3, 16 and 19 end with lockScore
    // 9995 and their locked flag untouched.
    for (int index : row.removed) {
        if (auto* place = cell(index)) {
            place->lockedFull = true;
            place->lockScore = kRemovedLockScore;
        }
    }
}

void levelControllerScript::checkPlacesUnlock() {
    for (const auto& place : places)
        if (auto* cell = place.get<boxPlaceScript>())
            cell->checkLockScore();
}

} // namespace cbx::game
