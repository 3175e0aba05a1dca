// Match resolution on the container: the neighbour scans with their ranked
// lists, and the examination that pulls balls of this container's colours out
// of its neighbours.
#include <string>
#include <string_view>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"

namespace cbx::game {

namespace {

constexpr float kNeighbourRadius = 1.5f;
constexpr int kSlots = 9;
constexpr double kMoveWait = 0.05;
constexpr double kEmptiedDestroyDelay = 0.2;
constexpr double kImportancePause = 0.4;

using Count = std::int32_t containerScript::*;

int total(const containerScript& c) { return c.firstColorCount + c.secondColorCount; }
bool oneColour(const containerScript& c) {
    return c.firstColorCount == 0 || c.secondColorCount == 0;
}

// An object's name, or empty once it is gone (read in place, for the current call only).
std::string_view nameIn(const cbx::ObjectRef& ref) {
    cbx::Object* object = ref.get();
    return object ? std::string_view(object->name) : std::string_view();
}

// Placed containers whose collider overlaps the sphere around `self`, in query
// order.
std::vector<cbx::ObjectRef> neighbourQuery(containerScript& self) {
    const std::vector<cbx::Collider*> hits =
        self.engine().physics().overlapSphereWith<containerScript>(self.object().position(),
                                                                   kNeighbourRadius);
    std::vector<cbx::ObjectRef> found;
    found.reserve(hits.size());
    for (cbx::Collider* collider : hits) {
        auto* other = collider->object().get<containerScript>();
        if (!other || other == &self || !other->placed)
            continue;
        found.push_back(other->objectRef());
    }
    return found;
}

void clearAll(std::vector<cbx::ObjectRef>& list) {
    for (auto& slot : list)
        slot.reset();
}

// Lists the neighbours of `self` into `list` from its first slot (as many as it
// has room for, the rest emptied) and returns them all.
std::vector<cbx::ObjectRef> listNeighbours(containerScript& self,
                                           std::vector<cbx::ObjectRef>& list) {
    clearAll(list);
    std::vector<cbx::ObjectRef> found = neighbourQuery(self);
    for (std::size_t i = 0; i < found.size() && i < list.size(); ++i)
        list[i] = found[i];
    return found;
}

// Moves every non-empty entry from `at` on one slot toward the end (the highest
// first); `onStep` sees each slot visited, empty or not, before it moves. An entry
// already in the last slot has nowhere to go; the list lengths exceed the number
// of neighbours, so that never drops a real entry.
template <typename OnStep = void (*)(const cbx::ObjectRef&)>
void shiftDown(
    std::vector<cbx::ObjectRef>& list, std::size_t at,
    OnStep onStep = [](const cbx::ObjectRef&) {}) {
    for (std::size_t m = list.size(); m-- > at;) {
        onStep(list[m]);
        if (!list[m])
            continue;
        if (m + 1 < list.size())
            list[m + 1] = list[m];
        list[m].reset();
    }
}

struct InsertTexts {
    const char* loop;
    const char* moved;
    const char* final;
};
constexpr InsertTexts kInsertTexts[3] = {
    {"cont tek listedeki cift for loop", "importance asagi al ", "cont tek listedeki cift "},
    {"importance asagi al iki tek for loop", "importance asagi al iki tek ",
     "importance ikiside tek cont buyuk "},
    {"importance asagi al iki cift for loop", "importance asagi al iki cift ",
     "importance ikiside cift cont buyuk "},
};

// Ranks `contImp` into an importance list of colour `c` (firstImportanceSet and
// secondImportanceSet differ only in the list and the colour).
void importanceSet(containerScript& self, std::vector<cbx::ObjectRef>& list, std::int32_t c,
                   int ballCount, const cbx::ObjectRef& contImp) {
    auto& log = self.engine().log();
    const std::string_view selfName = self.object().name;
    const std::string_view xName = nameIn(contImp);
    auto* x = contImp.get<containerScript>();
    if (list.empty() || !x)
        return;
    if (!list[0]) {
        log.writeJoined({selfName, " importance ilk ", xName});
        list[0] = contImp;
        return;
    }
    log.writeJoined({selfName, " importance ilk ", xName, " ilki dolu"});
    for (std::size_t i = 0; i < list.size(); ++i) {
        log.writeJoined({selfName, " importance ilk ", xName, " ilki dolu Devam"});
        if (!list[i]) {
            list[i] = contImp;
            return;
        }
        log.writeJoined({selfName, " importance ilk ", xName, " ilki dolu Devam 2"});
        auto* y = list[i].get<containerScript>();
        bool holdsNoMore = (c == y->firstColor && y->firstColorCount <= ballCount) ||
                           (c == y->secondColor && y->secondColorCount <= ballCount);
        int kind = -1;
        if (oneColour(*x) && !oneColour(*y))
            kind = 0;
        else if (oneColour(*x) && oneColour(*y) && holdsNoMore)
            kind = 1;
        else if (!oneColour(*x) && !oneColour(*y) && holdsNoMore)
            kind = 2;
        if (kind < 0)
            continue;
        const InsertTexts& texts = kInsertTexts[kind];
        const std::string_view yName = y->object().name;
        shiftDown(list, i, [&](const cbx::ObjectRef& entry) {
            log.writeJoined({texts.loop, yName, xName});
            if (entry)
                log.writeJoined({texts.moved, nameIn(entry), xName});
        });
        log.writeJoined({texts.final, yName, xName});
        list[i] = contImp;
        return;
    }
}

// Offers a one-colour neighbour to contsSameColor. Slot 0 is the one tested for
// emptiness at every step, so once something is listed a neighbour only enters
// in front of a listed one that holds fewer balls.
void offerSameColour(containerScript& self, const cbx::ObjectRef& neighbour) {
    auto& list = self.contsSameColor;
    auto* b = neighbour.get<containerScript>();
    auto& log = self.engine().log();
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!list[0]) {
            list[0] = neighbour;
            log.writeJoined({"SKIBIDI2 ", self.object().name, " ", b->object().name});
            ++self.contsSameColorCount;
            return;
        }
        auto* listed = list[k].get<containerScript>();
        if (listed && listed->firstColorCount < b->firstColorCount) {
            log.writeJoined({"SKIBIDI3 ", self.object().name, " ", b->object().name});
            shiftDown(list, k);
            list[k] = neighbour;
            ++self.contsSameColorCount;
            return;
        }
    }
}

int lowestEmptySlot(const containerScript& c) {
    for (int k = 0; k < static_cast<int>(c.balls.size()); ++k)
        if (!c.balls[k])
            return k;
    return -1;
}

// Puts `ball` into slot k of the receiver and starts its glide there.
void receiveBall(containerScript& receiver, const cbx::ObjectRef& ball, int k) {
    receiver.balls[k] = ball;
    auto* moved = ball.get<ballScript>();
    moved->ballMoveSoundPlay();
    moved->targetVector = receiver.ballPlaces[k]->position();
    moved->moveToTarget = true;
    ball->setParent(receiver.objectRef(), true);
}

// One turn's pull, as the rules decide it: colour `c` out of the giver, which
// count of the giver goes down, which of the receiver goes up, and whether the
// ninth ball completes.
struct Pull {
    bool run = false;
    std::int32_t colour = 0;
    Count giverCount = nullptr;
    Count receiverCount = nullptr;
    bool completes = false;
};

// The listed containers go back into the queue, in their listed order.
void requeue(const std::vector<cbx::ObjectRef>& list, gameControllerScript& controller) {
    for (const auto& listed : list)
        if (listed)
            controller.removeFromCheckList(listed);
    for (const auto& listed : list)
        if (listed)
            controller.addToCheckList(listed);
}

// The rules for a receiver holding one colour only (first, or second with no
// first).
Pull oneColourRule(containerScript& r, containerScript& n, gameControllerScript& controller) {
    auto& log = r.engine().log();
    Pull pull;
    if (r.secondColorCount == 0) {
        if (n.firstColor == r.firstColor) {
            for (;;) {
                log.write("1 renk 1-1 match");
                if (r.contsSameColorCount <= 1)
                    break;
                auto* strongest =
                    r.contsSameColor.empty() ? nullptr : r.contsSameColor[0].get<containerScript>();
                if (strongest && r.firstColorCount + strongest->firstColorCount <= 8) {
                    r.contsSameColorCount = 0;
                    continue;
                }
                // The biggest same-colour neighbour could not fit here: let them pull
                // instead.
                requeue(r.contsSameColor, controller);
                return pull;
            }
            return {true, r.firstColor, &containerScript::firstColorCount,
                    &containerScript::firstColorCount, true};
        }
        if (n.secondColor == r.firstColor) {
            log.write("1 renk 1-2 match");
            log.write("SECOND FIRST");
            return {true, r.firstColor, &containerScript::secondColorCount,
                    &containerScript::firstColorCount, true};
        }
        return pull;
    }
    if (n.firstColor == r.secondColor) {
        log.write("1 renk 2-1 match sadece 2.renk var");
        return {true, r.secondColor, &containerScript::firstColorCount,
                &containerScript::secondColorCount, true};
    }
    if (n.secondColor == r.secondColor) {
        log.write("1 renk 2-2 match sadece 2.renk var");
        log.write("SECOND FIRST");
        return {true, r.secondColor, &containerScript::secondColorCount,
                &containerScript::secondColorCount, true};
    }
    return pull;
}

// The four rows of the pairwise rule, in their order: which colour of the
// receiver meets which of the giver, and the match line each writes.
struct PairRow {
    Count receiverColour;
    Count giverColour;
    Count receiverCount;
    Count giverCount;
    const char* text;
};
constexpr PairRow kPairRows[4] = {
    {&containerScript::firstColor, &containerScript::firstColor, &containerScript::firstColorCount,
     &containerScript::firstColorCount, "2 renk 1-1 match"},
    {&containerScript::firstColor, &containerScript::secondColor, &containerScript::firstColorCount,
     &containerScript::secondColorCount, "2 renk 1-2 match"},
    {&containerScript::secondColor, &containerScript::firstColor,
     &containerScript::secondColorCount, &containerScript::firstColorCount, "2 renk 2-1 match"},
    {&containerScript::secondColor, &containerScript::secondColor,
     &containerScript::secondColorCount, &containerScript::secondColorCount, "2 renk 2-2 match"},
};
constexpr int kLastPairRow = 3;

// Row `row` (0..3) of the pairwise rule for a two-colour receiver and a
// two-colour giver, evaluated when its turn comes: the giver pays only when it
// holds no more of the colour. The last row passes over a receiver with no
// second colour.
Pull pairwiseRule(containerScript& r, containerScript& n, int row) {
    auto& log = r.engine().log();
    const PairRow& p = kPairRows[row];
    const std::int32_t colour = r.*p.receiverColour;
    if (colour != n.*p.giverColour || (row == kLastPairRow && colour > 899))
        return {};
    log.write(p.text);
    if (n.*p.giverCount > r.*p.receiverCount)
        return {};
    if (row == kLastPairRow)
        log.write("2 renk 2-2 match move");
    return {true, colour, p.giverCount, p.receiverCount, false};
}

bool sharesAColour(const containerScript& n, const containerScript& r) {
    return n.firstColor == r.firstColor || n.firstColor == r.secondColor ||
           n.secondColor == r.firstColor || n.secondColor == r.secondColor;
}

// Regroups the balls: first colour in the lowest slots, then the second, each
// gliding over.
void regroup(containerScript& self) {
    self.firstColorsOrganize.clear();
    self.secondColorsOrganize.clear();
    auto gather = [&](std::int32_t colour, std::vector<cbx::ObjectRef>& into) {
        for (auto& slot : self.balls) {
            auto* ball = slot.get<ballScript>();
            if (ball && ball->ballColor == colour)
                into.push_back(slot);
        }
    };
    if (self.firstColorCount >= 1)
        gather(self.firstColor, self.firstColorsOrganize);
    if (self.secondColorCount >= 1)
        gather(self.secondColor, self.secondColorsOrganize);
    clearAll(self.balls);
    auto place = [&](const std::vector<cbx::ObjectRef>& from) {
        for (const auto& ball : from) {
            int s = lowestEmptySlot(self);
            auto* moved = ball.get<ballScript>();
            if (s < 0 || !moved)
                continue;
            self.balls[s] = ball;
            moved->targetVector = self.ballPlaces[s]->position();
            moved->moveToTarget = true;
        }
    };
    place(self.firstColorsOrganize);
    place(self.secondColorsOrganize);
}

} // namespace

void containerScript::checkContsAround() {
    auto* controller = gameController.get<gameControllerScript>();
    if (controller)
        controller->addToCheckList(objectRef());
    for (const auto& neighbour : listNeighbours(*this, contsAround))
        if (controller)
            controller->addToCheckList(neighbour);
}

void containerScript::checkContsAround2() {
    clearAll(contsSameColor);
    clearAll(firstColorImportance);
    clearAll(secondColorImportance);
    auto& log = engine().log();
    for (const auto& neighbour : listNeighbours(*this, contsAround)) {
        auto* b = neighbour.get<containerScript>();
        if (oneColour(*this) && b->secondColorCount == 0 &&
            (b->firstColor == firstColor || b->firstColor == secondColor)) {
            log.writeJoined({"SKIBIDI1 ", object().name, " ", b->object().name});
            offerSameColour(*this, neighbour);
        }
    }
    int n = 0;
    for (const auto& slot : contsAround)
        if (slot)
            ++n;
    log.writeJoined({"importance sont say ", std::to_string(n), " ", object().name});
    if (n < 2)
        return;
    for (const auto& slot : contsAround) {
        auto* b = slot.get<containerScript>();
        if (!b)
            continue;
        if (firstColor == b->firstColor)
            firstImportanceSet(b->firstColorCount, slot);
        if (firstColor == b->secondColor)
            firstImportanceSet(b->secondColorCount, slot);
    }
    for (const auto& slot : contsAround) {
        auto* b = slot.get<containerScript>();
        if (!b)
            continue;
        if (secondColor == b->firstColor)
            secondImportanceSet(b->firstColorCount, slot);
        if (secondColor == b->secondColor)
            secondImportanceSet(b->secondColorCount, slot);
    }
}

void containerScript::firstImportanceSet(int ballCount, cbx::ObjectRef contImp) {
    importanceSet(*this, firstColorImportance, firstColor, ballCount, contImp);
}

void containerScript::secondImportanceSet(int ballCount, cbx::ObjectRef contImp) {
    importanceSet(*this, secondColorImportance, secondColor, ballCount, contImp);
}

void containerScript::check() {
    if (auto* controller = gameController.get<gameControllerScript>())
        controller->removeFromCheckList(objectRef());
    checkContsAround2();
    startRoutine(checkFunc());
}

namespace {

// The examination, step by step. Each step is a routine of its own that the one above it
// awaits, so its waits pause the whole examination; all of them end with the container.

// The pull loop: balls of the pull's colour go from the giver's slots, highest first, into
// the lowest holes of `r`, one every 0.05 s; an emptied giver leaves the board.
cbx::Routine pullLoop(containerScript& r, cbx::ObjectRef giverRef, Pull pull) {
    cbx::Engine& eng = r.engine();
    for (int j = kSlots - 1; j >= 0; --j) {
        auto* n = giverRef.get<containerScript>();
        if (!n)
            break;
        cbx::ObjectRef ballRef =
            j < static_cast<int>(n->balls.size()) ? n->balls[j] : cbx::ObjectRef();
        auto* ball = ballRef.get<ballScript>();
        if (!ball)
            continue; // an empty slot is passed over
        if (ball->ballColor == pull.colour && total(r) < kSlots) {
            int k = lowestEmptySlot(r);
            receiveBall(r, ballRef, k);
            n->*pull.giverCount -= 1;
            r.organize = true;
            r.*pull.receiverCount += 1;
            n->organize = true;
            if (pull.completes && r.*pull.receiverCount == kSlots) {
                r.fullSame = true;
                ball->lastBall = true;
                ball->container = r.objectRef();
            }
            n->balls[j].reset();
            if (total(*n) == 0) {
                // An emptied giver leaves the board; its cell is free at once.
                if (auto* cell = n->selectedBoxPlace.get<boxPlaceScript>())
                    cell->empty = true;
                eng.destroy(giverRef, kEmptiedDestroyDelay);
                co_await cbx::wait(kEmptiedDestroyDelay);
                co_await cbx::wait(kMoveWait);
            } else {
                co_await cbx::wait(kMoveWait);
            }
        }
        if (total(r) > kSlots - 1 || !giverRef)
            break;
    }
}

// The importance fill of one list (0: the first colour, 1: the second): every holder of the
// colour but the first-ranked one gives it into the holes of `r`; then they are all queued
// again.
cbx::Routine importanceFill(containerScript& r, int list) {
    cbx::Engine& eng = r.engine();
    auto& ranked = list == 0 ? r.firstColorImportance : r.secondColorImportance;
    const std::int32_t colour = list == 0 ? r.firstColor : r.secondColor;
    const Count receiverCount =
        list == 0 ? &containerScript::firstColorCount : &containerScript::secondColorCount;
    if (ranked.size() < 2 || !ranked[0] || !ranked[1])
        co_return;
    eng.log("nulla importlu");
    for (std::size_t e = ranked.size() - 1; e >= 1 && total(r) < kSlots; --e) {
        cbx::ObjectRef giver = ranked[e];
        if (!giver)
            continue;
        for (int k = 0; k < kSlots && total(r) < kSlots; ++k) {
            if (r.balls[k])
                continue;
            auto* g = giver.get<containerScript>();
            // Gone, or full and bursting (every examination passes over a full one,
            // whose balls burst where they stand): it gives nothing more.
            if (!g || g->fullSame)
                break;
            int from = -1;
            for (int s = 0; s < static_cast<int>(g->balls.size()) && from < 0; ++s) {
                auto* candidate = g->balls[s].get<ballScript>();
                if (candidate && candidate->ballColor == colour)
                    from = s;
            }
            if (from < 0)
                continue;
            cbx::ObjectRef ballRef = g->balls[from];
            receiveBall(r, ballRef, k);
            if (g->firstColor == colour)
                g->firstColorCount -= 1;
            if (g->secondColor == colour)
                g->secondColorCount -= 1;
            r.organize = true;
            r.*receiverCount += 1;
            g->organize = true;
            g->balls[from].reset();
            if (total(*g) == 0)
                g->containerDestroy();
            co_await cbx::wait(kMoveWait);
        }
    }
    eng.log().writeJoined({"nulla bitti ", r.object().name});
    if (list == 0 && !r.waited) {
        r.waited = true;
        co_await cbx::wait(kImportancePause);
    }
    auto* controller = r.gameController.get<gameControllerScript>();
    if (!controller)
        co_return;
    requeue(ranked, *controller);
    eng.log().writeJoined({"nulla devam ", r.object().name});
    for (auto& entry : ranked)
        if (entry)
            eng.log().writeJoined({"ikiliden tekliye gecis ", nameIn(entry)});
}

// The turn of the neighbour in slot i of contsAroundForCheck: skipped for good when it is
// full or shares no colour; otherwise the rules that what `r` holds now calls for.
cbx::Routine neighbourTurn(containerScript& r, std::size_t i) {
    cbx::Engine& eng = r.engine();
    auto* controller = r.gameController.get<gameControllerScript>();
    cbx::ObjectRef giverRef = r.contsAroundForCheck[i];
    auto* n = giverRef.get<containerScript>();
    if (!controller || !n)
        co_return;
    if (n->fullSame) {
        r.contsAroundForCheck[i].reset();
        co_return;
    }
    eng.log("CHECK 2");
    if (!sharesAColour(*n, r)) {
        r.contsAroundForCheck[i].reset();
        co_return;
    }
    eng.log("FIRST COLOR MATCH");

    // The group of rules is fixed for the whole turn by what this container holds now.
    const bool twoColour = r.secondColorCount != 0 && r.firstColorCount != 0;
    int rows = 1;
    if (twoColour) {
        rows = 0;
        bool secondFirst = r.firstColorImportance.size() > 1 && r.firstColorImportance[1];
        bool secondSecond = r.secondColorImportance.size() > 1 && r.secondColorImportance[1];
        if (!secondFirst && !secondSecond) {
            eng.log("IKISIDE NULL");
            if (!oneColour(*n))
                rows = static_cast<int>(std::size(kPairRows));
        }
    }

    for (int row = 0; row < rows; ++row) {
        n = giverRef.get<containerScript>();
        if (!n)
            break;
        controller = r.gameController.get<gameControllerScript>();
        if (!controller)
            break;
        Pull pull = twoColour ? pairwiseRule(r, *n, row) : oneColourRule(r, *n, *controller);
        if (pull.run)
            co_await pullLoop(r, giverRef, pull);
    }

    if (!twoColour)
        co_return;
    for (int list = 0; list < 2; ++list) {
        co_await importanceFill(r, list);
        if (!r.gameController)
            break;
    }
}

// Every neighbour of `r` takes its turn, in the order of the neighbour query.
cbx::Routine neighbourPass(containerScript& r) {
    listNeighbours(r, r.contsAroundForCheck);
    r.engine().log("CHECK");
    for (std::size_t i = 0; i < r.contsAroundForCheck.size(); ++i) {
        if (!r.gameController)
            break;
        co_await neighbourTurn(r, i);
    }
}

// The end step: the receiver regroups its balls, the flags of the examination are cleared
// and the queue goes on.
void endStep(containerScript& r) {
    if (r.organize)
        regroup(r);
    r.organize = false;
    r.contsSameColorCount = 0;
    r.onCheck = false;
    // The controller outlives every container of its scene; read it again all the same.
    if (auto* controller = r.gameController.get<gameControllerScript>()) {
        controller->checkingActive = false;
        controller->checkTheCheckList();
    }
}

} // namespace

cbx::Routine containerScript::checkFunc() {
    if (auto* controller = gameController.get<gameControllerScript>()) {
        controller->checkingActive = true;
    } else {
        co_return; // no game controller in the scene: nothing to hand the queue back to
    }
    onCheck = true;
    waited = false;
    co_await cbx::wait(0.0);
    co_await neighbourPass(*this);
    endStep(*this);
}

} // namespace cbx::game
