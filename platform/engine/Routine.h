#pragma once
// Stepped routines: C++20 coroutines driven by the engine's frame loop.
//
//   Routine failCheck() { co_await wait(3.0); ... }
//   startRoutine(failCheck());        // first step runs now
//
// `co_await wait(s)` resumes on the first later frame whose game time has reached the mark, so
// wait(0) resumes on the next frame. `co_await op` on an Async<T> resumes on the first frame
// after the operation completed (at once if it already has).
//
// A routine may await another one, so that a long routine reads as named steps:
//
//   Routine pullBalls() { ... co_await wait(0.05); ... }
//   Routine examine() { co_await pullBalls(); ... }
//
// The nested routine starts at once inside the co_await and runs in the same slot as its
// caller: its waits pause the caller too, the caller goes on in the same step in which it
// ends, and both end with the owner's object.
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/BlockPool.h"
#include "platform/engine/Coro.h"

namespace cbx {

class Engine;

class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // At its end a nested routine hands control back to the routine awaiting it.
    struct FinalStep {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle done) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Engine* engine = nullptr; // set when the routine is started (or awaited)
        Handle caller;            // the routine awaiting this one; empty for a started one
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalStep final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        // Frames come and go with every step of an examination: pooled like components.
        static void* operator new(std::size_t size) { return blockpool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            blockpool::release(frame, size);
        }
    };

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    // Hands the coroutine over to the engine's scheduler.
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a step of the awaiting one (see the top of this file).
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle caller) const noexcept;
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// Awaitable pause of a routine for `seconds` of game time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }

// Shared state of an asynchronous operation (a service call that completes on a later frame).
struct AsyncStateBase {
    virtual ~AsyncStateBase() = default;
    bool done = false;
};

template <class T> struct AsyncState : AsyncStateBase { std::optional<T> value; };

// Result of an asynchronous service operation. The service keeps a copy and calls complete();
// a routine awaits it with co_await.
template <class T> class Async {
  public:
    Async() : state_(std::make_shared<AsyncState<T>>()) {}

    void complete(T value) {
        state_->value = std::move(value);
        state_->done = true;
    }
    bool done() const { return state_->done; }
    const T& value() const { return *state_->value; }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(Routine::Handle handle) const;
    const T& await_resume() const { return *state_->value; }

  private:
    std::shared_ptr<AsyncState<T>> state_;
};

// Parks `handle` until `state` is done; implemented by the engine.
void suspendUntilDone(Routine::Handle handle, std::shared_ptr<AsyncStateBase> state);

// Tells the engine which routine of the running slot to resume next, at once: `inner` when
// `outer` awaits it, `outer` again when `inner` has ended. The engine resumes it from its own
// loop rather than from inside the awaiting one (the web target has no tail calls to hand
// control over that way). Implemented by the engine.
void nestedRoutineEnters(Routine::Handle outer, Routine::Handle inner);
void nestedRoutineLeaves(Routine::Handle inner, Routine::Handle outer);

inline void Routine::await_suspend(Handle caller) const noexcept {
    handle_.promise().engine = caller.promise().engine;
    handle_.promise().caller = caller;
    nestedRoutineEnters(caller, handle_);
}

inline void Routine::FinalStep::await_suspend(Handle done) const noexcept {
    if (Handle caller = done.promise().caller)
        nestedRoutineLeaves(done, caller);
    // a started routine simply stays suspended at its end: the engine sees it done
}

template <class T> void Async<T>::await_suspend(Routine::Handle handle) const {
    suspendUntilDone(handle, state_);
}

} // namespace cbx
