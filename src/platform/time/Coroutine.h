#pragma once
// The C++20 coroutine support library. libc++ 13 (the web toolchain's) ships it only under
// std::experimental; the compiler accepts either, so the names are brought into std there and
// the routines are written against the standard spelling everywhere.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
