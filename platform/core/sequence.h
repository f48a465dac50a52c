#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace platform {

class Scheduler;
class Behaviour;

// A timed sequence: a coroutine that waits scaled seconds with `co_await WaitSeconds(s)`.
// Started with Behaviour-owned Scheduler::Start; it belongs to that behaviour and is destroyed
// without resuming when the behaviour dies or its object is deactivated.
class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t runId = 0;
    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Suspends the sequence for `seconds` of scaled game time.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace platform
