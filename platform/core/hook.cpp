/*
 * Moving a Hook hands its id on and leaves zero behind, so Unhook runs at most once for each id.
 */
#include "platform/core/hook.h"

#include <utility>

#include "platform/core/world.h"

namespace platform {

Hook::Hook(Hook&& other) noexcept
    : world_(std::move(other.world_)), id_(std::exchange(other.id_, 0)) {}

Hook& Hook::operator=(Hook&& other) noexcept {
  if (this != &other) {
    Reset();
    world_ = std::move(other.world_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void Hook::Reset() {
  // Cleared before Unhook, so a nested Reset returns at the zero test.
  const uint64_t id = std::exchange(id_, 0);
  if (id == 0) return;
  if (std::shared_ptr<World*> world = world_.lock()) (*world)->Unhook(id);
  world_.reset();
}

}  // namespace platform
