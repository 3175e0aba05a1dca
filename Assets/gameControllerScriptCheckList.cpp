// The check list: the queue of placed containers waiting for an examination. Slots are never
// compacted; a destroyed container reads as an empty slot and simply drops out.
#include <cstdint>
#include <string>
#include <vector>

#include "Assets/ballScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx::game {

namespace {
// A slot holds a container waiting for its turn. One already destroyed in this frame (it burst,
// or gave its last ball) counts as gone at once: examining it would set checkingActive on a
// routine that ends with the object at the end of the frame, and the queue would never run again.
bool waiting(const cbx::ObjectRef& slot) { return slot && !slot->markedForDestroy(); }

// Everything an examination reads, as it stands when `next` is about to be examined: which
// container, every placed container's cell, colours, counts, balls and flags, the queue and
// the whole-board check's flags. The examinations are deterministic, so meeting such a state
// twice means the same cycle would run for ever. While something still changes the board on
// its own (a full container bursting, an emptied one leaving, a propeller in flight) no state
// is the same as a later one, so the frame number goes in as well.
std::string boardState(gameControllerScript& game, const cbx::ObjectRef& next) {
    bool settling = game.propellerActive || game.propellerSummoned;
    // The active containers in creation order, as findAllWithTag lists them.
    const auto& containers = game.engine().tagged("container");
    // The values first, then the text at once: appending them one by one costs more than
    // the examination that follows.
    std::vector<std::int64_t> values;
    values.reserve(containers.size() * (7 + 9) + game.checkList.size() + 3);
    std::vector<const cbx::Object*> placed; // for this call only
    placed.reserve(containers.size());
    for (cbx::Object* found : containers) {
        if (!found->activeInHierarchy())
            continue;
        auto* c = found->get<containerScript>();
        if (!c || !c->placed)
            continue;
        placed.push_back(found);
        settling = settling || c->fullSame || found->markedForDestroy() ||
                   c->firstColorCount + c->secondColorCount == 0;
        values.push_back(
            static_cast<std::int64_t>(c->selectedBoxPlace ? c->selectedBoxPlace->serial() : 0));
        values.push_back(c->firstColor);
        values.push_back(c->secondColor);
        values.push_back(c->firstColorCount);
        values.push_back(c->secondColorCount);
        values.push_back(c->contsSameColorCount);
        values.push_back((c->organize ? 1 : 0) | (c->fullSame ? 2 : 0) | (c->onCheck ? 4 : 0));
        for (const auto& slot : c->balls) {
            auto* ball = slot.get<ballScript>();
            values.push_back(ball ? ball->ballColor : -1);
        }
    }
    auto indexOf = [&](const cbx::ObjectRef& ref) -> std::int64_t {
        const cbx::Object* object = ref.get();
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (placed[i] == object)
                return static_cast<std::int64_t>(i);
        return -1;
    };
    values.push_back(indexOf(next));
    for (const auto& slot : game.checkList)
        values.push_back(waiting(slot) ? indexOf(slot) : -2);
    values.push_back((game.newPut ? 1 : 0) | (game.checkAllActive ? 2 : 0));
    if (settling)
        values.push_back(game.engine().frameCount());
    return std::string(reinterpret_cast<const char*>(values.data()),
                       values.size() * sizeof(std::int64_t));
}
} // namespace

void gameControllerScript::addToCheckList(cbx::ObjectRef container) {
    same = false;
    for (const auto& slot : checkList) {
        if (waiting(slot) && slot == container) {
            same = true;
            return;
        }
    }
    for (auto& slot : checkList) {
        if (!waiting(slot)) {
            slot = container;
            return;
        }
    }
    // A full list drops the container; a later queueing or the whole-board check brings it.
}

void gameControllerScript::removeFromCheckList(cbx::ObjectRef contRemove) {
    for (auto& slot : checkList) {
        if (waiting(slot) && slot == contRemove) {
            slot.reset();
            return;
        }
    }
}

void gameControllerScript::checkTheCheckList() {
    emptyCounter = 0;
    for (const auto& slot : checkList)
        if (!waiting(slot))
            ++emptyCounter;
    if (checkingActive)
        return; // the running examination calls again when it ends
    if (emptyCounter < static_cast<std::int32_t>(checkList.size())) {
        for (const auto& slot : checkList) {
            if (!waiting(slot))
                continue;
            if (auto* next = slot.get<containerScript>()) {
                if (cycleCut && !examinedStates.insert(boardState(*this, slot)).second) {
                    // Taken literally, two of the re-queue rules can examine the same
                    // containers for ever while nothing moves: the board rests as it stands.
                    for (auto& queued : checkList)
                        queued.reset();
                    newPut = false;
                    engine().log("examinations repeat a board seen since the last landing: "
                                 "the queue is emptied and the board rests");
                    return;
                }
                next->check();
                return;
            }
        }
        return;
    }
    if (newPut)
        checkAllOnScene();
}

void gameControllerScript::checkAllOnScene() {
    if (checkAllActive)
        return;
    checkAllActive = true;
    engine().log("CHECK ALL");
    newPut = false;
    for (const auto& found : engine().findAllWithTag("container")) {
        auto* container = found.get<containerScript>();
        if (container && container->placed)
            addToCheckList(found);
    }
    checkTheCheckList();
}

} // namespace cbx::game
