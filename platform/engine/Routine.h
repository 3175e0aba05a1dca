#pragma once
// Stepped routines: C++20 coroutines driven by the engine's frame loop.
//
//   Routine failCheck() { co_await wait(3.0); ... }
//   startRoutine(failCheck());        // first step runs now
//
// `co_await wait(s)` resumes on the first later frame whose game time has reached the mark, so
// wait(0) resumes on the next frame. `co_await op` on an Async<T> resumes on the first frame
// after the operation completed (at once if it already has).
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/Coro.h"

namespace cbx {

class Engine;

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr; // set when the routine is started
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the engine's scheduler.
    Handle release() { return std::exchange(handle_, {}); }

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

template <class T> struct AsyncState : AsyncStateBase {
    std::optional<T> value;
};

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

template <class T> void Async<T>::await_suspend(Routine::Handle handle) const {
    suspendUntilDone(handle, state_);
}

} // namespace cbx
