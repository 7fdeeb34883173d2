#pragma once
// The C++20 coroutine names in std. Emscripten's libc++ still ships them only as
// <experimental/coroutine>; this header brings them into std there, so that routine code is
// written once against std::coroutine_handle and friends.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
