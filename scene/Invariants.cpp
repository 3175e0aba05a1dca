/*
 * Answers two questions about the running board: whether anything is still moving, and whether
 * containers, balls and cells agree about who holds what. RestWatch keeps lists of the components
 * that can move, brings them up to date when the engine's object set changes, and remembers the
 * last mover so that a busy board is recognised quickly. The consistency check works on a snapshot
 * of the live objects, gathered by a full walk for boardFaults() or from kept lists for
 * BallLedger, and returns one sentence for each fault found. BallLedger also carries ball serials
 * and the burst total from one check to the next, so its calls must be made in sequence on the
 * same board.
 */
#include "scene/Invariants.h"

#include <algorithm>
#include <utility>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/uiBallVfxScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "scene/DebugBoard.h"

using cbx::game::ballScript;
using cbx::game::boxPlaceScript;
using cbx::game::containerScript;
using cbx::game::uiBallVfxScript;

namespace cbx::scene {

namespace {
// In world units; the comparison squares it, so no square root is taken.
constexpr float kSlotTolerance = 1e-3f;

// The live containers, balls and cells of the scene, in creation order, from one walk over the
// objects (each found as object->get<T>() would find it).
struct BoardObjects {
    std::vector<containerScript*> containers;
    std::vector<Object*> balls; // serials ascending
    // The object stands beside its script because cells are matched to containers by object and
    // ordered by the object's serial.
    std::vector<std::pair<Object*, boxPlaceScript*>> cells;
};

// Objects that are inactive or already marked for destruction are left out, so a ball waiting to
// be destroyed is not reported as held by no slot.
BoardObjects boardObjects(Engine& engine) {
    BoardObjects found;
    for (Object* object : engine.objects()) {
        if (object->markedForDestroy() || !object->activeInHierarchy())
            continue;
        containerScript* container = nullptr;
        bool ball = false;
        boxPlaceScript* cell = nullptr;
        for (const auto& component : object->components()) {
            // Only the first component of each class counts, as with get<T>(). One object can
            // still land in several lists, since the three results are kept apart.
            if (!container && detail::isA<containerScript>(*component))
                container = static_cast<containerScript*>(component.get());
            else if (!ball && detail::isA<ballScript>(*component))
                ball = true;
            else if (!cell && detail::isA<boxPlaceScript>(*component))
                cell = static_cast<boxPlaceScript*>(component.get());
        }
        if (container)
            found.containers.push_back(container);
        if (ball)
            found.balls.push_back(object);
        if (cell)
            found.cells.emplace_back(object, cell);
    }
    return found;
}

// The same from kept lists: each object once (by its first component of the class), in the
// same order and with the same objects left out.
template <class T> bool onBoard(const Ref<T>& entry) {
    const T* c = entry.get();
    if (!c)
        return false;
    const Object& object = c->object();
    // The last test drops a second component of the same class on one object; without it that
    // object would be listed twice.
    return !object.markedForDestroy() && object.activeInHierarchy() && object.get<T>() == c;
}

// The merge in faultsOf() and the binary search in BallLedger::check() need ascending serials, so
// the kept lists must deliver their entries in creation order.
BoardObjects boardObjects(Engine& engine, ComponentList<containerScript>& containers,
                          ComponentList<ballScript>& balls, ComponentList<boxPlaceScript>& cells) {
    BoardObjects found;
    for (const auto& entry : containers.of(engine))
        if (onBoard(entry))
            found.containers.push_back(entry.get());
    for (const auto& entry : balls.of(engine))
        if (onBoard(entry))
            found.balls.push_back(&entry->object());
    for (const auto& entry : cells.of(engine))
        if (onBoard(entry))
            found.cells.emplace_back(&entry->object(), entry.get());
    return found;
}

std::vector<std::string> faultsOf(const BoardObjects& board);
} // namespace

// Uses a temporary watch, which lists the components anew on each call. A caller that asks
// repeatedly saves that work by keeping its own RestWatch.
bool atRest(Engine& engine) { return RestWatch().atRest(engine); }

bool quiet(Engine& engine) { return RestWatch().quiet(engine); }

// Brings the three lists up to date without rescanning everything: dead references go out, then
// components newer than the last one seen are appended.
void RestWatch::refresh(Engine& engine) {
    // The listed_ flag forces the first pass, when version_ does not yet describe any listing.
    if (listed_ && version_ == engine.objectSetVersion())
        return;
    // Erasing shifts later entries, so lastMover_.index may now name a different one. moving()
    // allows for this by checking the range and testing the entry again.
    if (removals_ != engine.removalVersion()) {
        auto gone = [](const auto& ref) { return !ref; };
        std::erase_if(balls_, gone);
        std::erase_if(containers_, gone);
        std::erase_if(icons_, gone);
        removals_ = engine.removalVersion();
    }
    const auto& components = engine.components();
    std::size_t first = components.size();
    // Walks back from the end, relying on components being listed by ascending serial. With 40 as
    // the last seen and serials 38, 40, 41, 43, it stops at index 2 and only 41 and 43 are
    // examined.
    while (first > 0 && components[first - 1]->serial() > lastComponent_)
        --first;
    for (std::size_t i = first; i < components.size(); ++i) {
        Component& c = *components[i];
        if (detail::isA<ballScript>(c))
            balls_.emplace_back(static_cast<ballScript*>(&c));
        else if (detail::isA<containerScript>(c))
            containers_.emplace_back(static_cast<containerScript*>(&c));
        else if (detail::isA<uiBallVfxScript>(c))
            icons_.push_back(c.objectRef());
    }
    // The mark never goes down, even if the newest components have been removed since.
    if (!components.empty())
        lastComponent_ = std::max(lastComponent_, components.back()->serial());
    version_ = engine.objectSetVersion();
    listed_ = true;
}

// Something glides, is about to burst or leave, or flies; with examinationsCount, a container
// under examination counts too. Objects that are not active (the boxes of other levels wait
// unused) count for nothing. What moved at the last look is looked at first: it mostly still
// moves, and the answer is the same whatever the order.
bool RestWatch::moving(Engine& engine, bool examinationsCount) {
    refresh(engine);
    // An icon has no motion flag to read: being active is enough to count as flying.
    auto iconMoves = [](const ObjectRef& icon) {
        const Object* object = icon.get();
        return object && object->activeInHierarchy();
    };
    auto ballMoves = [](const Ref<ballScript>& ref) {
        const ballScript* ball = ref.get();
        return ball && ball->moveToTarget && ball->object().activeInHierarchy();
    };
    auto containerMoves = [examinationsCount](const Ref<containerScript>& ref) {
        const containerScript* c = ref.get();
        if (!c || !c->object().activeInHierarchy())
            return false;
        // A container marked for destruction still counts, so the board is not called still until
        // it is really gone.
        return c->object().markedForDestroy() || c->fullSame || c->moveToBoxPlace ||
               c->moveToFirstPlace || c->active || (examinationsCount && c->onCheck);
    };
    // A shortcut for a positive answer only. If the remembered entry has stopped or disappeared,
    // the full scans below decide.
    switch (lastMover_.kind) {
    case Mover::Icon:
        if (lastMover_.index < icons_.size() && iconMoves(icons_[lastMover_.index]))
            return true;
        break;
    case Mover::Ball:
        if (lastMover_.index < balls_.size() && ballMoves(balls_[lastMover_.index]))
            return true;
        break;
    case Mover::Container:
        if (lastMover_.index < containers_.size() && containerMoves(containers_[lastMover_.index]))
            return true;
        break;
    case Mover::None:
        break;
    }
    // Remembers the mover for the next call and supplies the true that the caller returns.
    auto found = [this](Mover::Kind kind, std::size_t index) {
        lastMover_ = {kind, index};
        return true;
    };
    for (std::size_t i = 0; i < icons_.size(); ++i)
        if (iconMoves(icons_[i]))
            return found(Mover::Icon, i);
    for (std::size_t i = 0; i < balls_.size(); ++i)
        if (ballMoves(balls_[i]))
            return found(Mover::Ball, i);
    for (std::size_t i = 0; i < containers_.size(); ++i)
        if (containerMoves(containers_[i]))
            return found(Mover::Container, i);
    // Nothing moves, so the next call has no candidate to try and goes straight to the scans.
    lastMover_ = {};
    return false;
}

// Stricter than quiet(): the controller must have no check running and no occupied slot in its
// check list, and no container may be under examination. With no controller, only the containers,
// balls and icons decide.
bool RestWatch::atRest(Engine& engine) {
    auto* game = controller(engine);
    if (game) {
        if (game->checkingActive)
            return false;
        for (const auto& slot : game->checkList)
            if (slot)
                return false;
    }
    return !moving(engine, true);
}

bool RestWatch::quiet(Engine& engine) { return !moving(engine, false); }

// Both answers for one moment. Quiet without rest means that only an examination is pending: a
// container's onCheck, the controller's checkingActive or a filled check list slot.
RestWatch::Look RestWatch::look(Engine& engine) {
    Look now;
    now.quiet = quiet(engine);
    now.atRest = now.quiet && atRest(engine); // what moves is never at rest
    return now;
}

// Keeps nothing between calls, so it can judge a single moment but not whether balls have vanished
// since an earlier one.
std::vector<std::string> boardFaults(Engine& engine) { return faultsOf(boardObjects(engine)); }

namespace {
// Works in two passes. The containers are checked first, which also collects the held balls and
// the cell owners; the second pass compares these with the balls and cells found on the board. An
// empty result means no fault was found.
std::vector<std::string> faultsOf(const BoardObjects& board) {
    std::vector<std::string> faults;
    std::vector<const Object*> held; // ball objects, once for every slot naming them
    std::vector<std::pair<const Object*, const Object*>> cellOwner; // cell -> its container
    for (containerScript* c : board.containers) {
        const std::string& name = c->object().name;
        int total = 0, ofFirst = 0, ofSecond = 0;
        for (std::size_t s = 0; s < c->balls.size(); ++s) {
            Object* ballObject = c->balls[s].get();
            if (!ballObject || ballObject->markedForDestroy())
                continue;
            auto* ball = ballObject->get<ballScript>();
            // Recorded before the type test, so a non-ball also adds to the total and can upset
            // the count comparison below.
            held.push_back(ballObject);
            ++total;
            if (!ball) {
                faults.push_back(name + " slot " + std::to_string(s) + " holds a non-ball");
                continue;
            }
            if (ball->ballColor == c->firstColor)
                ++ofFirst;
            else if (ball->ballColor == c->secondColor)
                ++ofSecond;
            else
                faults.push_back(name + " slot " + std::to_string(s) + " holds colour " +
                                 std::to_string(ball->ballColor) + ", neither of its colours");
            if (ballObject->parent() != &c->object())
                faults.push_back(name + " slot " + std::to_string(s) +
                                 " holds a ball that is not its child");
            // A ball on its glide is off its slot until it lands; its glide must end there.
            if (s < c->ballPlaces.size() && c->ballPlaces[s]) {
                const Vec3 anchor = c->ballPlaces[s]->position();
                // For a gliding ball the destination is compared instead of the present position,
                // so a normal glide raises no fault.
                const Vec3 at = ball->moveToTarget ? ball->targetVector : ballObject->position();
                if (sqrMagnitude(at - anchor) > kSlotTolerance * kSlotTolerance)
                    faults.push_back(name + " slot " + std::to_string(s) +
                                     (ball->moveToTarget ? " holds a ball gliding elsewhere"
                                                         : " holds a ball away from the slot"));
            }
        }
        // The total alone would miss swapped colours: counts 2+1 against slots 1+2 both make 3,
        // but 1 differs from 2. A colour counted as zero needs no test of its own: counts 3+0
        // against slots 2+1 already fail on the first colour.
        if (total != c->firstColorCount + c->secondColorCount ||
            (c->firstColorCount > 0 && ofFirst != c->firstColorCount) ||
            (c->secondColorCount > 0 && ofSecond != c->secondColorCount))
            faults.push_back(name + " counts " + std::to_string(c->firstColorCount) + "+" +
                             std::to_string(c->secondColorCount) + " but its slots hold " +
                             std::to_string(ofFirst) + "+" + std::to_string(ofSecond) + " of " +
                             std::to_string(total));
        if (c->placed) {
            if (total == 0)
                faults.push_back(name + " stands empty on the board");
            Object* place = c->selectedBoxPlace.get();
            if (!place) {
                faults.push_back(name + " is placed on no cell");
            } else {
                // The first container met stays the owner, so a third one on the same cell is also
                // reported against the first.
                auto owner = std::find_if(cellOwner.begin(), cellOwner.end(),
                                          [place](const auto& p) { return p.first == place; });
                if (owner != cellOwner.end())
                    faults.push_back("cell " + place->name + " holds " + owner->second->name +
                                     " and " + name);
                else
                    cellOwner.emplace_back(place, &c->object());
                if (auto* cell = place->get<boxPlaceScript>(); cell && cell->empty)
                    faults.push_back(name + " stands on cell " + place->name + " which reads free");
            }
        }
    }
    // Balls and cells in creation order, as one walk over the objects would meet them.
    std::sort(held.begin(), held.end());
    auto ball = board.balls.begin();
    auto cell = board.cells.begin();
    auto serialOf = [](const Object* o) { return o->serial(); };
    while (ball != board.balls.end() || cell != board.cells.end()) {
        // Merges two lists sorted by serial. Balls 3 and 8 with cells 5 and 8 are visited as 3, 5,
        // 8, 8; on a tie the ball goes first.
        const bool ballFirst =
            cell == board.cells.end() ||
            (ball != board.balls.end() && serialOf(*ball) <= serialOf(cell->first));
        if (ballFirst) {
            Object* object = *ball++;
            auto [from, to] = std::equal_range(held.begin(), held.end(), object);
            // 0 is a ball that no slot names, 2 or more a ball claimed by several slots or twice
            // by one.
            const auto n = to - from;
            if (n != 1)
                faults.push_back(
                    "a ball of " +
                    (object->parent() ? object->parent()->name : std::string("no container")) +
                    " is held by " + std::to_string(n) + " slots");
            if (cell == board.cells.end() || cell->first != object)
                continue; // (an object that is both a ball and a cell is checked as both)
        }
        auto [object, place] = *cell++;
        // A locked cell may read taken without a container. Owners come from placed containers on
        // the board only, so an inactive container does not account for its cell.
        if (!place->empty && !place->locked &&
            std::none_of(cellOwner.begin(), cellOwner.end(),
                         [cellObject = object](const auto& p) { return p.first == cellObject; }))
            faults.push_back("cell " + object->name + " reads taken with no container on it");
    }
    return faults;
}
} // namespace

// Here bursts is a running total, not the number since the last check. If it goes from 18 to 27,
// exactly nine of the remembered balls must be missing now.
std::vector<std::string> BallLedger::check(Engine& engine, std::int64_t bursts) {
    const BoardObjects board = boardObjects(engine, containers_, ballList_, cells_);
    std::vector<std::string> faults = faultsOf(board);
    std::vector<std::uint64_t> now;
    now.reserve(board.balls.size());
    for (const Object* ball : board.balls)
        now.push_back(ball->serial()); // ascending, as the objects are listed
    // The first call has nothing to compare with and only sets the baseline.
    if (!first_) {
        std::int64_t gone = 0;
        // Counts remembered balls that are absent now, including any that merely became inactive.
        // Newly added balls are not counted.
        for (auto serial : balls_)
            if (!std::binary_search(now.begin(), now.end(), serial))
                ++gone;
        std::int64_t burst = bursts - bursts_;
        if (gone != burst)
            faults.push_back(std::to_string(gone) + " balls left the board but " +
                             std::to_string(burst) + " burst");
        if (burst % 9 != 0)
            faults.push_back(std::to_string(burst) + " balls burst, not a multiple of nine");
    }
    // The baseline moves on even after a fault, so one lost ball is reported by one check and not
    // again by each later one.
    first_ = false;
    balls_ = std::move(now);
    bursts_ = bursts;
    return faults;
}

} // namespace cbx::scene
