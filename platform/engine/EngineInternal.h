#pragma once
// What Engine.cpp and EngineRoutines.cpp share: the engine's clock helpers and the bookkeeping
// of routines and delayed calls. Not part of the engine's interface.
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/engine/Engine.h"

namespace cbx {
namespace engine_detail {

// Marks within a microsecond of the frame time count as reached, so that a wait
// of 0.05 s at 60 frames per second resumes on the third frame despite the
// rounding of 1/60 s.
constexpr std::int64_t kToleranceNs = 1000;

inline std::int64_t toNs(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

} // namespace engine_detail

struct Engine::RoutineSlot {
    Routine::Handle handle;  // the started routine, which owns any it awaits
    Routine::Handle current; // the innermost awaited routine of it: the one to resume
    const Component* owner = nullptr;
    ObjectRef ownerObject;
    std::int64_t wakeNs = 0;
    std::int64_t suspendedFrame = 0; // resumes only on a later frame
    std::shared_ptr<AsyncStateBase> waitingOn;
    bool running = false;
    bool killed = false;
    bool resumeNext = false; // `current` changed within this step: go on with it at once
};

struct Engine::DelayedCall {
    const Component* owner = nullptr;
    ObjectRef ownerObject;
    Callback<void()> fn;
    std::int64_t dueNs = 0;
    std::int64_t madeFrame = 0;
    bool done = false;
};

} // namespace cbx
