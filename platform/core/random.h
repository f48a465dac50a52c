#pragma once
#include <cstdint>
#include <random>

namespace platform {

// Random integers for game rules; seedable so that runs can be replayed.
class Random {
 public:
  Random() : engine_(std::random_device{}()) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // A uniformly drawn integer in [minInclusive, maxExclusive); minInclusive when the range is
  // empty.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int32_t> d(minInclusive, maxExclusive - 1);
    return d(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
