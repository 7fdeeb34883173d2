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

// PA_SYMMETRIC_TRANSFER (set by the build): 1 = a finished child routine hands over to its
// parent by returning the parent's handle from its final awaiter (a guaranteed tail call);
// 0 = it resumes the parent by a plain call, for targets without tail calls.
#ifndef PA_SYMMETRIC_TRANSFER
#define PA_SYMMETRIC_TRANSFER 1
#endif
