/*
 * Samples a track by scanning for the first key later than `t` and blending from the key before
 * it.
 */
#include "platform/motion/keyframes.h"

namespace platform {

KeyPose SampleKeys(const std::vector<AnimKey>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().t) return {keys.front().position, keys.front().rotation};
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimKey& b = keys[i];
    if (t >= b.t) continue;
    const AnimKey& a = keys[i - 1];
    // Here a.t <= t < b.t, so the divisor is above 0. Keys at 1 and 3 sampled at 1.5 give 0.25.
    const float f = (t - a.t) / (b.t - a.t);
    return {a.position + (b.position - a.position) * f, a.rotation + (b.rotation - a.rotation) * f};
  }
  return {keys.back().position, keys.back().rotation};
}

}  // namespace platform
