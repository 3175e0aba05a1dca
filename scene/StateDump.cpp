/*
 * Describes the running level as one JSON value, from stored progress and score to cells,
 * containers, windows and controls. dumpState finds the game and level controllers and hands them
 * to small helpers that turn references and flags into names and words. Windows the game
 * controller does not hold are answered by probes, which other code registers by key in a table
 * living on a scene object. Either controller may be absent, and the dump then still has its usual
 * keys, with null, false or empty lists in them.
 */
#include "scene/StateDump.h"

#include <map>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/services/analytics/Analytics.h"
#include "scene/DebugBoard.h"
#include "scene/Settings.h"

using cbx::game::ballScript;
using cbx::game::boxPlaceScript;
using cbx::game::containerScript;
using cbx::game::gameControllerScript;
using cbx::game::levelControllerScript;

namespace cbx::scene {

namespace {

using cbx::Json;

// The window probes of the scene loaded now: they leave with it, so a probe never outlives
// the objects it looks at, and two engines in one process keep theirs apart.
class windowProbeTable : public cbx::Component {
  public:
    // One probe for a key: registering the key again replaces the earlier probe.
    std::map<std::string, cbx::Callback<bool(cbx::Engine&)>> probes;
};

constexpr const char* kProbeObject = "windowProbes";

// An empty reference gives null, so a list built from these keeps its positions.
Json nameOrNull(const cbx::ObjectRef& ref) {
    if (cbx::Object* o = ref.get())
        return o->name;
    return Json();
}

bool shown(const cbx::ObjectRef& ref) { return ref && ref->activeInHierarchy(); }

// A missing object or animator reads as false, so callers need not check first.
bool flag(const cbx::ObjectRef& ref, const char* name) {
    auto* animator = ref.get<cbx::Animator>();
    return animator && animator->getBool(name);
}

// The position in the layout's places, the same number the dump gives as a cell's index. It is -1
// without a layout, for an empty reference or for a cell not in the list.
int cellIndex(const levelControllerScript* layout, const cbx::ObjectRef& cell) {
    if (!layout || !cell)
        return -1;
    for (std::size_t i = 0; i < layout->places.size(); ++i)
        if (layout->places[i] == cell)
            return static_cast<int>(i);
    return -1;
}

// The order decides where flags overlap: lockedFull wins over locked, and a locked cell is never
// called free, whatever its empty flag says.
const char* cellState(const boxPlaceScript& cell) {
    if (cell.lockedFull)
        return "removed";
    if (cell.locked)
        return cell.rwLocked ? "ad-locked" : "score-locked";
    return cell.empty ? "free" : "taken";
}

// The first state that holds wins: placed, then held, then moving. A container in none of them is
// matched to a dock by its firstPlace, so one whose home is the third entry of contFirstPlace
// gives "dock2". Without a game controller or a match it gives "dock?", and a placed container
// whose cell is unknown gives "cell-1".
std::string where(const containerScript& c, const gameControllerScript* game,
                  const levelControllerScript* layout) {
    if (c.placed)
        return "cell" + std::to_string(cellIndex(layout, c.selectedBoxPlace));
    if (c.active)
        return "held";
    if (c.moveToBoxPlace)
        return "moving";
    if (game) {
        for (std::size_t i = 0; i < game->contFirstPlace.size(); ++i)
            if (cbx::arrived(game->contFirstPlace[i], c.firstPlace))
                return "dock" + std::to_string(i);
    }
    return "dock?";
}

Json containerJson(const cbx::Object& object, const containerScript& c,
                   const gameControllerScript* game, const levelControllerScript* layout) {
    // One entry for each slot, null where there is no ball, so the position in the array stays the
    // slot's number.
    Json slots = Json::array();
    for (const auto& slot : c.balls) {
        if (auto* ball = slot.get<ballScript>())
            slots.push(ball->ballColor);
        else
            slots.push(Json());
    }
    return Json::object({{"name", object.name},
                         {"where", where(c, game, layout)},
                         {"placed", c.placed},
                         {"firstColor", c.firstColor},
                         {"firstColorCount", c.firstColorCount},
                         {"secondColor", c.secondColor},
                         {"secondColorCount", c.secondColorCount},
                         {"slots", slots}});
}

} // namespace

cbx::Json controlsJson(cbx::Engine& engine) {
    // Control areas are in UI units and the dump gives points. At 0.5 points per unit an area from
    // (100, 40) to (300, 140) comes out as x 50, y 20, w 100, h 50.
    const float points = engine.uiScreen().pointsPerUnit;
    Json out = Json::array();
    for (const cbx::UiControl& c : engine.ui().controls()) {
        const cbx::Vec2 at = c.area.min * points;
        const cbx::Vec2 size = (c.area.max - c.area.min) * points;
        out.push(
            Json::object({{"name", c.id}, {"x", at.x}, {"y", at.y}, {"w", size.x}, {"h", size.y}}));
    }
    return out;
}

void registerWindowProbe(cbx::Engine& engine, const std::string& key,
                         cbx::Callback<bool(cbx::Engine&)> probe) {
    // The first registration in a scene finds no table and creates it; later ones share it.
    auto* table = engine.find(kProbeObject).get<windowProbeTable>();
    if (!table)
        table = &engine.createObject(kProbeObject).add<windowProbeTable>();
    table->probes[key] = std::move(probe);
}

cbx::Json dumpState(cbx::Engine& engine) {
    Json state;
    state["time"] = engine.time();
    state["frame"] = engine.frameCount();
    state["level"] = engine.prefs().getInt("level");
    state["coin"] = engine.prefs().getDouble("coin");
    state["propeller"] = engine.prefs().getInt("propeller");

    auto* game = controller(engine);
    auto* layout = engine.find("levelController").get<levelControllerScript>();
    // Numbers become null without a game controller, so that 0 still means a real score. The
    // yes-or-no values become false instead.
    state["score"] = game ? Json(game->score) : Json(nullptr);
    state["target"] = game ? Json(game->target) : Json(nullptr);
    state["won"] = game && game->levelWon;
    state["failed"] = game && game->levelFailed;
    state["unlockedPlacesCount"] = game ? Json(game->unlockedPlacesCount) : Json(nullptr);
    state["checkingActive"] = game && game->checkingActive;

    const std::vector<cbx::ObjectRef> tagged = engine.findAllWithTag("container");
    Json cells = Json::array();
    if (layout) {
        for (std::size_t i = 0; i < layout->places.size(); ++i) {
            auto* cell = layout->places[i].get<boxPlaceScript>();
            // Skipped cells leave a gap in the indices, because the index written below is the
            // position in places and not in this array.
            if (!cell)
                continue;
            // Stays null for a cell no placed container has selected. If several name the same
            // cell, the last one found is given.
            Json occupant;
            for (const auto& ref : tagged) {
                auto* c = ref.get<containerScript>();
                if (c && c->placed && c->selectedBoxPlace == layout->places[i])
                    occupant = ref->name;
            }
            cells.push(Json::object({{"index", i},
                                     {"state", cellState(*cell)},
                                     {"lockScore", cell->lockScore},
                                     {"container", occupant}}));
        }
    }
    state["cells"] = cells;

    Json containers = Json::array();
    for (const auto& ref : tagged) {
        cbx::Object* object = ref.get();
        auto* c = ref.get<containerScript>();
        // Containers already marked for destruction are left out of the list.
        if (object && c && !object->markedForDestroy())
            containers.push(containerJson(*object, *c, game, layout));
    }
    state["containers"] = containers;

    Json checkList = Json::array();
    if (game)
        for (const auto& slot : game->checkList)
            checkList.push(nameOrNull(slot));
    state["checkList"] = checkList;

    Json windows;
    if (game) {
        windows["levelWon"] = shown(game->levelWonUi);
        // The page can still be active while its "down" flag is set, so being active is not enough
        // to count as shown. The shop is judged the same way.
        const bool failShown = shown(game->levelFailUi) && !flag(game->levelFailUi, "down");
        // Both fail windows are one UI object, and this flag tells them apart. With the page up
        // and the flag set, levelFailed is false and levelFailedSecond true; they are never both
        // true.
        const bool second = flag(game->levelFailUi, "secondWindow");
        windows["levelFailed"] = failShown && !second;
        windows["levelFailedSecond"] = failShown && second;
        windows["shop"] = shown(game->shopPage) && !flag(game->shopPage, "down");
        windows["claim"] = shown(game->propellerClaimWindow);
    }
    // Gives a reader the same keys whether or not a controller or probe exists. Values set above
    // are kept.
    for (const char* key : {"levelWon", "levelFailed", "levelFailedSecond", "shop", "bought",
                            "claim", "notice", "adCard", "storeCard", "review", "settings"})
        if (!windows.contains(key))
            windows[key] = false;
    // Runs after the defaults, so a probe's answer replaces whatever stands under its key. An
    // empty callback reads as false.
    if (auto* table = engine.find(kProbeObject).get<windowProbeTable>())
        for (const auto& [key, probe] : table->probes)
            windows[key] = probe && probe(engine);
    state["windows"] = windows;

    state["settings"] = Json::object({{"music", scene::musicSetting(engine)},
                                      {"sound", scene::soundSetting(engine)},
                                      {"vibration", scene::vibrationSetting(engine)}});
    state["controls"] = controlsJson(engine);

    state["log"] = Json::arrayOf(engine.log().takeNew());
    Json events = Json::array();
    // Without an analytics service the events stay an empty array.
    if (auto* a = cbx::services::analytics(engine))
        for (auto& e : a->takeNew())
            events.push(std::move(e));
    state["analytics"] = events;
    return state;
}

} // namespace cbx::scene
