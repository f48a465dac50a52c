/*
 * Keeps progress along a route as one travel number and turns it back into a distance. The mode
 * and length passed to read a travel must be those it was advanced with.
 */
#include "platform/motion/path_end.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// std::fmod keeps the sign of `value`, so a negative remainder is lifted by one period: -1 with
// period 10 gives 9.
float Wrap(float value, float period) {
  const float r = std::fmod(value, period);
  return r < 0.0f ? r + period : r;
}

}  // namespace

const EnumDef& EnumTraits<PathEnd>::Def() {
  static const EnumDef def{"PathEnd",
                           {{"stop", static_cast<int32_t>(PathEnd::Stop)},
                            {"loop", static_cast<int32_t>(PathEnd::Loop)},
                            {"pingpong", static_cast<int32_t>(PathEnd::PingPong)}}};
  return def;
}

float AdvanceTravel(PathEnd end, float length, float travel, float delta) {
  if (length <= 0.0f) return 0.0f;
  switch (end) {
    case PathEnd::Stop:
      return std::clamp(travel + delta, 0.0f, length);
    case PathEnd::Loop:
      return Wrap(travel + delta, length);
    case PathEnd::PingPong:
      // At length 10, travel 9 plus 3 gives 12, which DistanceOfTravel folds back to 8.
      return Wrap(travel + delta, 2.0f * length);
  }
  return travel;
}

float DistanceOfTravel(PathEnd end, float length, float travel) {
  if (IsTravelReversed(end, length, travel)) return 2.0f * length - travel;
  return std::clamp(travel, 0.0f, std::max(length, 0.0f));
}

bool IsTravelReversed(PathEnd end, float length, float travel) {
  return end == PathEnd::PingPong && travel > length;
}

}  // namespace platform
