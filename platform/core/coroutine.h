#pragma once
// The coroutine library types as `platform::coro::...`: the standard ones, or the experimental
// ones of a standard library that has only those (libc++ 13, the web toolchain's).
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace platform::coro
#endif
