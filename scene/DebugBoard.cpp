/*
 * Puts containers with chosen contents on a running board, either on a cell or in the dock. Text
 * is parsed into Contents, which putContainer writes into a new container before its start-up
 * fills the slots. A dock container fills itself first, so DockContents waits for it to appear and
 * then has setContents swap its balls. Everything is looked up through the gameController and
 * levelController objects, so the level scene must already be built.
 */
#include "scene/DebugBoard.h"

#include <algorithm>
#include <charconv>

#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "scene/SceneParts.h"

using cbx::game::boxPlaceScript;
using cbx::game::containerScript;
using cbx::game::gameControllerScript;
using cbx::game::levelControllerScript;

namespace cbx::scene {

namespace {

// Accepts a whole decimal number and nothing else: "6x", " 6", an empty text and a value too large
// for 32 bits all give nullopt. A minus sign is read, so the caller checks the range.
std::optional<std::int32_t> number(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads one COLOUR:COUNT pair, so "0:6" gives colour 0 and count 6. The two outputs are written
// only on success; on failure just the error is set.
bool run(std::string_view part, std::int32_t& colour, std::int32_t& count, std::string& error) {
    auto colon = part.find(':');
    if (colon == std::string_view::npos) {
        error = "'" + std::string(part) + "' is not COLOUR:COUNT (for example 0:6)";
        return false;
    }
    auto c = number(part.substr(0, colon));
    auto n = number(part.substr(colon + 1));
    if (!c || !n || *c < 0 || *c >= scene::kColorCount || *n < 0) {
        error = "'" + std::string(part) + "' needs a colour 0 to 7 and a count of 0 or more";
        return false;
    }
    colour = *c;
    count = *n;
    return true;
}

// The colours and counts a container fills its slots from and checks them against.
void setCounts(containerScript& container, const Contents& contents) {
    container.firstColor = contents.firstColor;
    container.firstColorCount = contents.firstCount;
    container.secondColor = contents.secondColor;
    container.secondColorCount = contents.secondCount;
}
} // namespace

std::optional<Contents> parseContents(std::string_view text, std::string& error) {
    Contents contents;
    auto comma = text.find(',');
    // Without a comma the position is npos, and substr then hands over the whole text as the first
    // pair.
    if (!run(text.substr(0, comma), contents.firstColor, contents.firstCount, error))
        return std::nullopt;
    if (comma != std::string_view::npos) {
        if (!run(text.substr(comma + 1), contents.secondColor, contents.secondCount, error))
            return std::nullopt;
        if (contents.secondColor == contents.firstColor) {
            error = "'" + std::string(text) + "' names the same colour twice";
            return std::nullopt;
        }
    }
    // A second colour with no balls counts as none: "0:6,3:0" ends up the same as "0:6".
    if (contents.secondCount == 0)
        contents.secondColor = containerScript::kNoColor;
    if (contents.firstCount + contents.secondCount < 1 ||
        contents.firstCount + contents.secondCount > scene::kBallSlots) {
        error = "'" + std::string(text) + "' must hold 1 to 9 balls";
        return std::nullopt;
    }
    return contents;
}

gameControllerScript* controller(Engine& engine) {
    return engine.find("gameController").get<gameControllerScript>();
}

// An index outside the layout, or a scene without one, gives an empty reference, which
// putContainer reports as a missing cell.
ObjectRef cell(Engine& engine, int index) {
    auto* layout = engine.find("levelController").get<levelControllerScript>();
    if (!layout || index < 0 || index >= static_cast<int>(layout->places.size()))
        return {};
    return layout->places[index];
}

ObjectRef putContainer(Engine& engine, int cellIdx, const Contents& contents, std::string* error) {
    auto fail = [&](std::string why) {
        // Callers may pass no error string and go by the empty reference alone.
        if (error)
            *error = std::move(why);
        return ObjectRef();
    };
    auto* game = controller(engine);
    if (!game || !game->containerPref)
        return fail("the level scene has no game controller");
    ObjectRef target = cell(engine, cellIdx);
    auto* place = target.get<boxPlaceScript>();
    if (!place)
        return fail("there is no cell " + std::to_string(cellIdx) + " (cells are 0-19)");
    if (!place->empty)
        return fail("cell " + std::to_string(cellIdx) + " is locked or taken; put on a free one");
    // Only x and z come from the cell; the height is the one for placed containers.
    Vec3 at = target->position();
    ObjectRef made = engine.instantiate(game->containerPref, {at.x, scene::kPlacedY, at.z});
    auto* container = made.get<containerScript>();
    if (!container)
        return fail("the container template carries no containerScript");
    made->name = "PUT " + std::to_string(cellIdx);
    // These fields and the counts must be set before the container's start-up runs on the next
    // frame, since it works from them.
    container->startOnScene = true;
    container->random = false;
    container->selectedBoxPlace = target;
    setCounts(*container, contents);
    // Taken from now on, as the container's own start-up will mark it.
    place->empty = false;
    return made;
}

// Slots are refilled from 0 upwards without gaps. With "0:4,2:3", slots 0 to 3 get colour 0, slots
// 4 to 6 get colour 2, and the rest stay empty. The two counts together must not exceed the number
// of slots.
void setContents(containerScript& container, const Contents& contents) {
    Engine& engine = container.engine();
    for (auto& slot : container.balls) {
        if (slot)
            engine.destroy(slot);
        // Cleared so that no slot goes on referring to a destroyed ball.
        slot.reset();
    }
    for (int i = 0; i < contents.firstCount; ++i)
        container.makeBall(i, contents.firstColor);
    for (int i = contents.firstCount; i < contents.firstCount + contents.secondCount; ++i)
        container.makeBall(i, contents.secondColor);
    // The container checks its slots against these counts, so they have to change together with
    // the balls.
    setCounts(container, contents);
}

// Matches a container by its home position, firstPlace, and not by where it is now, so one still
// on its way to the dock is found too.
ObjectRef dockContainer(Engine& engine, int dock) {
    auto* game = controller(engine);
    if (!game || dock < 0 || dock >= static_cast<int>(game->contFirstPlace.size()))
        return {};
    // findAllWithTag("container") without making the list: the bot asks on every frame.
    for (Object* found : engine.tagged("container")) {
        if (!found->activeInHierarchy())
            continue;
        auto* c = found->get<containerScript>();
        if (!c || c->placed || c->moveToBoxPlace || c->active || found->markedForDestroy())
            continue;
        if (arrived(c->firstPlace, game->contFirstPlace[dock]))
            return found->ref();
    }
    return {};
}

// Each container gets contents at most once, as seen_ remembers those already served. Containers
// that appear while the queue is empty are not remembered, so contents queued later can still go
// to them if they are unplaced.
void DockContents::update() {
    if (pending_.empty())
        return;
    for (const auto& found : engine().findAllWithTag("container")) {
        // The container before this one may have taken the last entry, and front() on an empty
        // queue is undefined.
        if (pending_.empty())
            return;
        auto* c = found.get<containerScript>();
        // Leaves out containers already on the board, those that start there, such as
        // putContainer's, and those of a rescue.
        if (!c || c->placed || c->startOnScene || c->rescue)
            continue;
        if (std::find(seen_.begin(), seen_.end(), found) != seen_.end())
            continue;
        seen_.push_back(found);
        setContents(*c, pending_.front());
        pending_.pop_front();
    }
}

DockContents& addDockContents(Engine& engine, const std::vector<Contents>& contents) {
    Object& holder = engine.createObject("debugDock");
    auto& dock = holder.add<DockContents>();
    // Queued before the component is woken, in the order the containers will receive them.
    for (const auto& c : contents)
        dock.queue(c);
    engine.awakeNew();
    return dock;
}

} // namespace cbx::scene
