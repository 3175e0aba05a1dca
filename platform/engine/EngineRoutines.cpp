// Routines (coroutines started by components) and delayed calls: when they resume, and their
// end with their owner.
#include <algorithm>
#include <cassert>
#include <memory>

#include "platform/engine/EngineInternal.h"

namespace cbx {

using engine_detail::kToleranceNs;
using engine_detail::toNs;

// Keeps started routines in slots and delayed calls in a second list, and moves both forward frame
// by frame. A routine runs at once up to its first wait; the awaiting functions find the engine
// through the promise, and the wait is recorded in the slot that runningSlot_ points at. runDue()
// later picks what is due and hands routines to resume(), which alone runs them. A wait ends on a
// later frame at the earliest, and emptied slots stay listed until runDue() sweeps them.
void Engine::startRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle)
        return;
    handle.promise().engine = this;
    auto slot = std::make_unique<RoutineSlot>();
    slot->handle = handle;
    slot->current = handle;
    slot->owner = &owner;
    slot->ownerObject = owner.objectRef();
    slot->suspendedFrame = frameCount_;
    RoutineSlot& ref = *slot;
    // Listed before its first step, so that a stopRoutines() from within that step finds it.
    routines_.push_back(std::move(slot));
    resume(ref);
}

void Engine::resume(RoutineSlot& slot) {
    // A running routine may start another, so this call can nest; the outer slot is put back
    // afterwards.
    RoutineSlot* previous = runningSlot_;
    runningSlot_ = &slot;
    slot.running = true;
    // Left set, the old operation would decide in runDue() when a following timed wait ends.
    slot.waitingOn.reset();
    // Awaited routines take another turn here: when A awaits B, nestedRoutine() makes B current,
    // and when B ends, A again, with no frame in between.
    do {
        slot.resumeNext = false;
        slot.current.resume();
    } while (slot.resumeNext && !slot.killed);
    slot.running = false;
    runningSlot_ = previous;
    // Only the handle is cleared: erasing the slot would shift the entries runDue() may be going
    // through.
    if (slot.handle.done() || slot.killed) {
        slot.handle.destroy();
        slot.handle = {};
    }
}

void Engine::suspendUntil(Routine::Handle handle, double seconds) {
    assert(runningSlot_ && runningSlot_->current == handle &&
           "a routine awaited outside the engine: start it with startRoutine()");
    if (!runningSlot_ || runningSlot_->current != handle)
        return;
    // Negative seconds count as 0, which still waits for a later frame.
    runningSlot_->wakeNs = timeNs_ + toNs(seconds);
    runningSlot_->suspendedFrame = frameCount_;
}

void Engine::suspendUntilDone(Routine::Handle handle, std::shared_ptr<AsyncStateBase> state) {
    assert(runningSlot_ && runningSlot_->current == handle &&
           "a routine awaited outside the engine: start it with startRoutine()");
    if (!runningSlot_ || runningSlot_->current != handle)
        return;
    // From here runDue() goes by the operation's done flag and ignores wakeNs.
    runningSlot_->waitingOn = std::move(state);
    runningSlot_->suspendedFrame = frameCount_;
}

void Engine::nestedRoutine(Routine::Handle from, Routine::Handle to) {
    assert(runningSlot_ && runningSlot_->current == from &&
           "a routine awaited another outside the engine: start the outer one with "
           "startRoutine()");
    if (runningSlot_ && runningSlot_->current == from) {
        runningSlot_->current = to;
        runningSlot_->resumeNext = true;
    }
}

void Engine::stopRoutines(const Component& owner) {
    for (auto& slot : routines_) {
        if (slot->owner != &owner || !slot->handle)
            continue;
        // A coroutine must not be destroyed while it runs, as when it stops itself; resume() does
        // it once control is back there.
        if (slot->running) {
            slot->killed = true;
        } else {
            slot->handle.destroy();
            slot->handle = {};
        }
    }
}

std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& s) { return bool(s->handle); }));
}

void Engine::invoke(Component& owner, Callback<void()> fn, double delaySeconds) {
    auto call = std::make_unique<DelayedCall>();
    call->owner = &owner;
    call->ownerObject = owner.objectRef();
    call->fn = std::move(fn);
    call->dueNs = timeNs_ + toNs(delaySeconds);
    call->madeFrame = frameCount_;
    delayed_.push_back(std::move(call));
}

void Engine::runDue() {
    // By index, since a resumed routine may add slots and reallocate the vector; the reference
    // holds because each slot is its own allocation. Slots added now carry this frame's number and
    // are passed over.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = *routines_[i];
        if (!slot.handle || slot.running || slot.suspendedFrame >= frameCount_)
            continue;
        if (!slot.ownerObject)
            continue; // removed with its object at the end of the frame
        const bool due =
            slot.waitingOn ? slot.waitingOn->done : timeNs_ + kToleranceNs >= slot.wakeNs;
        if (due)
            resume(slot);
    }
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        DelayedCall& call = *delayed_[i];
        if (call.done || call.madeFrame >= frameCount_ || timeNs_ + kToleranceNs < call.dueNs)
            continue;
        // Set before the owner check, so that a call whose object is gone is dropped too.
        call.done = true;
        if (!call.ownerObject)
            continue;
        Callback<void()> fn = std::move(call.fn);
        fn();
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& s) { return !s->handle; }),
                    routines_.end());
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](const auto& c) { return c->done; }),
        delayed_.end());
}

void WaitSeconds::await_suspend(Routine::Handle handle) const {
    Engine* engine = handle.promise().engine;
    assert(engine && "co_await wait() in a routine that was not started with startRoutine()");
    engine->suspendUntil(handle, seconds);
}

void suspendUntilDone(Routine::Handle handle, std::shared_ptr<AsyncStateBase> state) {
    Engine* engine = handle.promise().engine;
    assert(engine && "co_await on an operation in a routine not started with startRoutine()");
    engine->suspendUntilDone(handle, std::move(state));
}

void nestedRoutineEnters(Routine::Handle outer, Routine::Handle inner) {
    Engine* engine = outer.promise().engine;
    assert(engine && "a routine awaited another before it was started with startRoutine()");
    if (engine)
        engine->nestedRoutine(outer, inner);
}

void nestedRoutineLeaves(Routine::Handle inner, Routine::Handle outer) {
    Engine* engine = inner.promise().engine;
    if (engine)
        engine->nestedRoutine(inner, outer);
}

} // namespace cbx
