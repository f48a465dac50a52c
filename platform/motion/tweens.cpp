#include "platform/motion/tweens.h"

#include <algorithm>
#include <memory>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Absorbs the round-off of summing frame times, so that a tween of 0.5 s ends on frame 30 at
// 60 frames a second rather than on frame 31.
constexpr double kEndSlack = 1e-9;

float EaseOutQuad(float f) {
  return 1.0f - (1.0f - f) * (1.0f - f);
}

}  // namespace

Tweens::Tweens(World& world)
    : provided_(world.Provide<Tweens>(this)),
      stage_(world.AddSystem(Stage::Update, [this](World& w) {
        // Scaled time in full precision; deltaTime() is rounded to float.
        Update(w.unscaledDeltaTime() * w.timeScale());
      })) {}

void Tweens::MoveTo(Object& object, glm::vec3 worldTarget, float duration) {
  auto same = std::find_if(active_.begin(), active_.end(),
                           [&](const Tween& t) { return t.target.get() == &object; });
  if (duration <= 0.0f) {
    if (same != active_.end()) active_.erase(same);
    object.node().SetPosition(worldTarget);
    return;
  }
  const Tween tween{&object, object.node().position(), worldTarget, 0.0, duration};
  if (same != active_.end()) {
    *same = tween;
  } else {
    active_.push_back(tween);
  }
}

void Tweens::Update(double scaledSeconds) {
  if (scaledSeconds <= 0.0) return;
  for (size_t i = 0; i < active_.size();) {
    Tween& t = active_[i];
    Object* o = t.target.get();
    if (o) {
      t.elapsed += scaledSeconds;
      const bool done = t.elapsed >= t.duration - kEndSlack;
      const float f = done ? 1.0f : static_cast<float>(t.elapsed / t.duration);
      o->node().SetPosition(done ? t.to : t.from + (t.to - t.from) * EaseOutQuad(f));
      if (!done) {
        ++i;
        continue;
      }
    }
    // Order does not matter between tweens, so the last one fills the gap.
    t = active_.back();
    active_.pop_back();
  }
}

}  // namespace platform
