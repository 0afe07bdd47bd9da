#pragma once

// The coroutine library types the routines are built on, from whichever header the standard
// library has: <coroutine> (libstdc++, newer libc++) or, in the browser toolchain's libc++ 13, only
// <experimental/coroutine>. The language feature is the same; only the namespace differs.
#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::Coro
#else
#include <experimental/coroutine>
namespace Engine::Coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::Coro
#endif
