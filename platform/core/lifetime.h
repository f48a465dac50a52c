#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/core/block_pool.h"
#include "platform/core/prefetch.h"

namespace platform {

// Identity of something that can die (scene object, component, timed sequence). The slot's
// generation moves on when it dies, so a stale id is recognised instead of dangling.
struct LifeId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live thing
  friend bool operator==(LifeId, LifeId) = default;
};

namespace lifetimes {
[[nodiscard]] LifeId Acquire();
void Release(LifeId id);
[[nodiscard]] bool IsAlive(LifeId id) noexcept;
// Asks for the memory IsAlive(id) reads (see Prefetch).
void Prefetch(LifeId id) noexcept;
}  // namespace lifetimes

// Base of everything a handle can point to: acquires its id when made, releases it when gone.
class Tracked {
 public:
  Tracked() : lifeId_(lifetimes::Acquire()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { lifetimes::Release(lifeId_); }
  [[nodiscard]] LifeId lifeId() const noexcept { return lifeId_; }

  // Objects, components and sequences come from the block pool; the virtual destructor hands
  // the most derived class's size back.
  static void* operator new(size_t bytes) { return blocks::Allocate(bytes); }
  static void operator delete(void* block, size_t bytes) noexcept { blocks::Free(block, bytes); }

 private:
  LifeId lifeId_;
};

// A handle that knows whether its target is still alive: it reads as empty once the target has
// been destroyed. This is the live-instance test of the static instances.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(target ? target->lifeId() : LifeId{}) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  [[nodiscard]] T* get() const noexcept { return lifetimes::IsAlive(id_) ? ptr_ : nullptr; }
  [[nodiscard]] explicit operator bool() const noexcept { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty or dead reference");
    return p;
  }
  T& operator*() const { return *operator->(); }
  // Asks for what get() reads and for the target's memory, ahead of a pass over many handles;
  // a prefetch of a target gone is harmless.
  void Prefetch() const noexcept {
    lifetimes::Prefetch(id_);
    PrefetchForRead(ptr_, sizeof(T));
  }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  T* ptr_ = nullptr;
  LifeId id_;
};

}  // namespace platform
