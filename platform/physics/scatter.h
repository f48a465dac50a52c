#pragma once
#include <cstdint>

namespace platform::physics {

// Mixes a key's bits so that keys in a row land far apart (and back: it is a bijection).
[[nodiscard]] inline uint64_t Scatter(uint64_t key) {
  key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ull;
  key = (key ^ (key >> 27)) * 0x94d049bb133111ebull;
  return key ^ (key >> 31);
}

}  // namespace platform::physics
