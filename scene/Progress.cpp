/*
 * Reads and writes the player's progress in the preference store and works out from the static
 * tables which kinds of things a level's board holds. The star and card functions agree through
 * keys built here, so changing a key orphans what is already stored under it.
 */
#include "scene/Progress.h"

#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "scene/SceneParts.h"

using cbx::game::levelControllerScript;

namespace cbx::scene {

std::string starsKey(std::int32_t level) { return "stars" + std::to_string(level); }

int storedStars(cbx::Engine& engine, std::int32_t level) {
    const std::int32_t stored = engine.prefs().getInt(starsKey(level));
    // Clamps whatever was stored into 0 to 3: -1 reads as 0 and 7 as 3.
    return stored < 0 ? 0 : stored > 3 ? 3 : static_cast<int>(stored);
}

int starsForHelps(int helps) { return helps <= 0 ? 3 : helps == 1 ? 2 : 1; }

LevelNews levelNews(std::int32_t level) {
    LevelNews news;
    auto set = [&news](BoardThing t) { news.has[static_cast<int>(t)] = true; };
    const auto& row = levelControllerScript::layoutFor(level);
    if (row.scoreLocks.count > 0)
        set(BoardThing::Padlock);
    if (row.adLocks.count > 0)
        set(BoardThing::AdCell);
    if (row.removed.count > 0)
        set(BoardThing::RemovedCell);
    // The boxes on the board at the start are those of the level box the layout activates.
    for (const StartContainer& box : levelBoxTable()) {
        // Entries match on the layout's `levelBox`, not on the level number; a negative one
        // matches nothing.
        if (box.level != row.levelBox || row.levelBox < 0)
            continue;
        set(BoardThing::StartBox);
        // Both counts must be above zero: box 2's entry on cell 5 (4 and 2 balls) qualifies, its
        // entry on cell 6 (3 and 0) does not.
        if (box.firstCount > 0 && box.secondCount > 0)
            set(BoardThing::TwoColorBox);
    }
    return news;
}

const char* introKey(BoardThing thing) {
    switch (thing) {
    case BoardThing::TwoColorBox:
        return "introTwoColor";
    case BoardThing::StartBox:
        return "introStartBox";
    case BoardThing::Padlock:
        return "introPadlock";
    case BoardThing::AdCell:
        return "introAdCell";
    case BoardThing::RemovedCell:
        break;
    }
    // Reached by RemovedCell and by a value outside the enum, so the result is never null.
    return "introRemovedCell";
}

void markAllIntroduced(cbx::PrefStore& prefs) {
    cbx::PrefBatch together(prefs);
    // Relies on the enum values running from 0 without gaps; a new BoardThing needs
    // kBoardThingCount raised and a key in introKey.
    for (int i = 0; i < kBoardThingCount; ++i)
        prefs.setInt(introKey(static_cast<BoardThing>(i)), 1);
}

} // namespace cbx::scene
