#pragma once
// Base of every behaviour attached to a scene object. The engine calls the virtual hooks; the
// helpers start stepped routines and delayed calls that end with the object.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/BlockPool.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace cbx {

class Engine;
class Object;
class Collider;
class Component;

namespace detail {
// One per component class; its address tells the classes apart (see Object::get). Not const,
// so that no optimiser folds two of them into one.
template <class T> inline char componentClassKey = 0;
template <class T> bool isA(const Component& component);
} // namespace detail

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components come and go by the thousand (every ball, icon and burst): from the block pool.
    static void* operator new(std::size_t size) { return blockpool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        blockpool::release(block, size);
    }

    // First start-up callback: at scene load (all before any start()), inside the clone call
    // for a clone, or inside setActive(true) for the first activation of an inactive object.
    virtual void awake() {}
    // Second start-up callback: after every awake() of the scene load; for a clone, after the
    // creating call has returned and before the component's first tick.
    virtual void start() {}
    // Frame tick, once per frame. (The empty defaults note that they ran, so the loop stops
    // calling the hooks a component does not override.)
    virtual void update() { noUpdate_ = true; }
    // Physics tick, every 0.02 s of game time.
    virtual void fixedUpdate() { noFixedUpdate_ = true; }
    // The pointer was pressed over this object's collider; dragged is called on every frame
    // while that pointer stays pressed; released when it is let go, wherever it is.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    // A trigger contact began between this object's collider and `other`.
    virtual void onTriggerEnter(Collider& /*other*/) {}

    Object& object() const { return *object_; }
    ObjectRef objectRef() const;
    Engine& engine() const;
    const std::string& name() const;

    // Starts a stepped routine on this component: its first step runs inside this call; it
    // ends with the object (or with stopRoutines()).
    void startRoutine(Routine routine);
    void stopRoutines();

    // Calls fn after `delaySeconds` of game time (on a later frame), unless the object is gone.
    void invoke(Callback<void()> fn, double delaySeconds);
    template <class T> void invoke(void (T::*member)(), double delaySeconds) {
        T* self = static_cast<T*>(this);
        invoke([self, member] { (self->*member)(); }, delaySeconds);
    }

    bool enabled = true;
    // update() still runs while the game is paused under a card (Engine::addCard): for what a
    // card itself shows and counts down. It reads Engine::realTime(), not the stopped time().
    bool runsUnderCards = false;
    // start() has run (hooks such as onTriggerEnter only reach started components).
    bool started() const { return started_; }
    // Order of joining the engine (0 before): a later component always has a larger serial.
    std::uint64_t serial() const { return serial_; }

  protected:
    // For a component whose update() has nothing to do until something else calls it into
    // action: while asleep the frame loop passes it by without calling it.
    void setUpdateAsleep(bool asleep) { updateAsleep_ = asleep; }

  private:
    friend class Object;
    friend class Engine;
    template <class T> friend bool detail::isA(const Component& component);
    char* classKey_ = nullptr; // &detail::componentClassKey<its class>, set by Object::add
    Object* object_ = nullptr; // the owning object; a component never outlives it
    std::uint64_t serial_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool noUpdate_ = false;      // update() is the empty default
    bool noFixedUpdate_ = false; // fixedUpdate() is the empty default
    bool updateAsleep_ = false;
    bool waiting_ = false; // may be in the engine's list of starts waiting on an inactive object
};

} // namespace cbx
