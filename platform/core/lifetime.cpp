/*
 * Hands out index and generation pairs from one process-wide table, reusing released slots, so
 * that an id kept past its Release no longer matches.
 */
#include "platform/core/lifetime.h"

#include <vector>

#include "platform/core/prefetch.h"

namespace platform::lifetimes {
namespace {
struct Slots {
  std::vector<uint32_t> generations{0};  // slot 0 stays unused so a zero id is never alive
  std::vector<uint32_t> free;
};
Slots& slots() {
  static Slots s;
  return s;
}
}  // namespace

LifeId Acquire() {
  Slots& s = slots();
  uint32_t index;
  if (!s.free.empty()) {
    index = s.free.back();
    s.free.pop_back();
  } else {
    index = static_cast<uint32_t>(s.generations.size());
    s.generations.push_back(0);
  }
  uint32_t& gen = s.generations[index];
  // A new slot goes from 0 to 1; one released at 2 comes back as 3, so old ids holding 1 stay
  // dead.
  gen = (gen + 1) | 1u;  // odd generations are alive, even are dead
  return {index, gen};
}

void Release(LifeId id) {
  Slots& s = slots();
  // A second Release would make the generation odd again and list the slot as free twice.
  assert(IsAlive(id));
  s.generations[id.index] += 1;
  s.free.push_back(id.index);
}

void Prefetch(LifeId id) noexcept {
  const Slots& s = slots();
  if (id.index < s.generations.size()) PrefetchForRead(&s.generations[id.index]);
}

bool IsAlive(LifeId id) noexcept {
  const Slots& s = slots();
  return id.generation != 0 && id.index < s.generations.size() &&
         s.generations[id.index] == id.generation;
}

}  // namespace platform::lifetimes
