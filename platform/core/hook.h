#pragma once
#include <cstdint>
#include <memory>

namespace platform {

class World;

// What World::AddSystem and World::Provide return: the system or service stays in the World
// while its Hook lives and goes when the Hook is destroyed or reset. Move-only. A Hook may
// outlive its World: the World's end leaves every Hook empty, and resetting one then does
// nothing.
class [[nodiscard]] Hook {
 public:
  Hook() = default;
  Hook(Hook&& other) noexcept;
  Hook& operator=(Hook&& other) noexcept;
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;
  ~Hook() { Reset(); }

  // Removes the system or service now; an empty Hook stays empty.
  void Reset();
  // True while what it added is in a living World.
  [[nodiscard]] bool attached() const { return id_ != 0 && !world_.expired(); }

 private:
  friend class World;
  Hook(std::weak_ptr<World*> world, uint64_t id) : world_(std::move(world)), id_(id) {}

  std::weak_ptr<World*> world_;
  uint64_t id_ = 0;
};

}  // namespace platform
