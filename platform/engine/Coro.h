#pragma once
// One place that picks the coroutine header: libc++ 13 (the web toolchain) still ships it as
// <experimental/coroutine>, libstdc++ 12 as <coroutine>.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace cbx::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace cbx::coro
#else
#include <experimental/coroutine>
namespace cbx::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace cbx::coro
#endif
