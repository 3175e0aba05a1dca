/*
 * Forwards a component's helpers to its owning object and that object's engine; object_ is still
 * null during construction, so a component's constructor must not call any of them.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx {

ObjectRef Component::objectRef() const { return object_->ref(); }

Engine& Component::engine() const { return object_->engine(); }

const std::string& Component::name() const { return object_->name; }

void Component::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

void Component::stopRoutines() { engine().stopRoutines(*this); }

void Component::invoke(Callback<void()> fn, double delaySeconds) {
    engine().invoke(*this, std::move(fn), delaySeconds);
}

} // namespace cbx
