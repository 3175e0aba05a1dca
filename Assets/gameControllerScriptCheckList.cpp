// The check list: the queue of placed containers waiting for an examination. Slots are never
// compacted; a destroyed container reads as an empty slot and simply drops out.
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace {
// A slot holds a container waiting for its turn. One already destroyed in this frame (it burst,
// or gave its last ball) counts as gone at once: examining it would set checkingActive on a
// routine that ends with the object at the end of the frame, and the queue would never run again.
bool waiting(const cbx::ObjectRef& slot) { return slot && !slot->markedForDestroy(); }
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
