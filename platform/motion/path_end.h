#pragma once
#include <cstdint>

#include "platform/core/registry.h"

namespace platform {

// What a path follower does at the end of its route. Scene names: "stop", "loop", "pingpong".
enum class PathEnd : int32_t {
  Stop,      // stays at the end
  Loop,      // carries on from the start
  PingPong,  // turns round and travels back, then forward again
};

template <>
struct EnumTraits<PathEnd> {
  static const EnumDef& Def();
};

// Progress along a route of `length` units, unfolded so that one number says both where and
// which way: 0..length on the way out and, for PingPong only, length..2*length on the way back.
// The travel after moving `delta` units (negative moves backwards) from `travel`.
[[nodiscard]] float AdvanceTravel(PathEnd end, float length, float travel, float delta);
// The route distance, 0..length, of a travel value.
[[nodiscard]] float DistanceOfTravel(PathEnd end, float length, float travel);
// True on the way back of a PingPong route.
[[nodiscard]] bool IsTravelReversed(PathEnd end, float length, float travel);

}  // namespace platform
