#include "platform/motion/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/prefetch.h"
#include "platform/core/world.h"
#include "platform/motion/keyframes.h"
#include "platform/motion/node_path.h"

namespace platform {
namespace {

// A non-looping state's clock stops this far past its end, so that an event at the very end
// still fires and the clock cannot grow without bound in a state held for a long time.
constexpr double kHoldPastEnd = 1.0;
// A looping state's events fire at most this many rounds in one frame (a huge frame time).
constexpr int kMaxRoundsPerFrame = 64;

const std::string kNoState;

float Smooth(float w) {
  return w * w * (3.0f - 2.0f * w);
}

}  // namespace

ClassDef Animator::Describe() {
  return platform::Describe<Animator>("Animator",
                                      "Plays animation states chosen by named boolean parameters "
                                      "(\"move\", \"throwRight\", \"happy\").")
      .Field("parameters", &Animator::parameters,
             "The boolean parameters rules and states use; all false at start; \"when\" must name "
             "one.")
      .Field("states", &Animator::states,
             "Each frame the last state whose \"when\" is true plays, else the first without "
             "\"when\".");
}

void Animator::OnStart() {
  Bind();
}

void Animator::OnUpdate() {
  const int selected = SelectState();
  if (!entered_ || selected != current_) Enter(selected, entered_);
  entered_ = true;
  const float dt = world().deltaTime();
  blendTime_ += dt;
  if (current_ < 0 || static_cast<size_t>(current_) >= playing().size()) {
    ApplyPose(0.0f);
    return;
  }
  const AnimState& state = playing()[static_cast<size_t>(current_)];
  const double from = time_;
  const double to = from + dt;
  if (state.loop && state.duration > 0.0f) {
    time_ = std::fmod(to, static_cast<double>(state.duration));
  } else {
    time_ = std::min(to, static_cast<double>(state.duration) + kHoldPastEnd);
  }
  const float poseTime =
      state.loop ? static_cast<float>(time_) : std::min(static_cast<float>(time_), state.duration);
  ApplyPose(poseTime);
  if (to > from) FireEvents(from, to);
}

void Animator::PrefetchUpdate() const {
  PrefetchForRead(bound_.data(), bound_.size() * sizeof(Bound));
  PrefetchForRead(values_.data(), values_.size() * sizeof(Value));
}

void Animator::Validate(std::vector<std::string>& problems) const {
  for (std::string& p : CheckAnimator(*this)) problems.push_back(std::move(p));
}

void Animator::SetBool(std::string_view name, bool value) {
  for (Value& v : values_) {
    if (v.name == name) {
      v.value = value;
      return;
    }
  }
  values_.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const Value& v : values_) {
    if (v.name == name) return v.value;
  }
  return false;
}

bool Animator::HasParameter(std::string_view name) const {
  return std::find(parameters.begin(), parameters.end(), name) != parameters.end();
}

const std::string& Animator::currentState() const {
  if (!entered_ || current_ < 0 || static_cast<size_t>(current_) >= playing().size()) {
    return kNoState;
  }
  return playing()[static_cast<size_t>(current_)].name;
}

void Animator::Bind() {
  playing_ = ShareStates(states);
  const std::vector<AnimState>& played = playing();
  bound_.clear();
  trackTargets_.assign(played.size(), {});
  for (size_t s = 0; s < played.size(); ++s) {
    for (const AnimTrack& track : played[s].tracks) {
      Object* target = FindDescendant(object(), track.node).found;
      int index = -1;
      for (size_t b = 0; target && b < bound_.size(); ++b) {
        if (bound_[b].target.get() == target) index = static_cast<int>(b);
      }
      if (target && index < 0) {
        index = static_cast<int>(bound_.size());
        const Node& n = target->node();
        bound_.push_back({target, n.localPosition(), n.localRotation()});
      }
      trackTargets_[s].push_back(index);
    }
  }
}

int Animator::SelectState() const {
  const std::vector<AnimState>& played = playing();
  for (size_t i = played.size(); i-- > 0;) {
    if (!played[i].when.empty() && GetBool(played[i].when)) return static_cast<int>(i);
  }
  for (size_t i = 0; i < played.size(); ++i) {
    if (played[i].when.empty()) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Enter(int state, bool blend) {
  current_ = state;
  time_ = 0.0;
  blendTime_ = 0.0f;
  blending_ = blend;
  for (Bound& b : bound_) {
    b.track = -1;
    if (Object* o = b.target.get()) {
      b.fromPosition = o->node().localPosition();
      b.fromRotation = o->node().localRotation();
    }
  }
  if (state < 0 || static_cast<size_t>(state) >= trackTargets_.size()) return;
  const std::vector<int>& targets = trackTargets_[static_cast<size_t>(state)];
  for (size_t t = 0; t < targets.size(); ++t) {
    if (targets[t] >= 0) bound_[static_cast<size_t>(targets[t])].track = static_cast<int>(t);
  }
}

void Animator::ApplyPose(float stateTime) {
  const float w = blending_ ? Smooth(std::min(1.0f, blendTime_ / kBlendSeconds)) : 1.0f;
  const std::vector<AnimTrack>* tracks =
      current_ >= 0 && static_cast<size_t>(current_) < playing().size()
          ? &playing()[static_cast<size_t>(current_)].tracks
          : nullptr;
  // The nodes lie apart in memory: asked for together, they are read at once.
  for (const Bound& b : bound_) {
    if (blending_ || (tracks && b.track >= 0)) b.target.Prefetch();
  }
  for (Bound& b : bound_) {
    Object* o = b.target.get();
    const bool animated = tracks && b.track >= 0 && static_cast<size_t>(b.track) < tracks->size();
    if (!o || (!animated && !blending_)) continue;
    glm::vec3 position = b.restPosition;
    glm::quat rotation = b.restRotation;
    if (animated) {
      const KeyPose k = SampleKeys((*tracks)[static_cast<size_t>(b.track)].keys, stateTime);
      position += k.position;
      rotation = b.restRotation * QuatFromEulerDegrees(k.rotation);
    }
    if (w < 1.0f) {
      position = b.fromPosition + (position - b.fromPosition) * w;
      rotation = glm::slerp(b.fromRotation, rotation, w);
    }
    o->node().SetLocalPosition(position);
    o->node().SetLocalRotation(rotation);
  }
  if (w >= 1.0f) blending_ = false;
}

void Animator::FireEvents(double from, double to) {
  const AnimState& state = playing()[static_cast<size_t>(current_)];
  const double period = state.loop && state.duration > 0.0f ? state.duration : 0.0;
  const int rounds = period > 0.0 ? kMaxRoundsPerFrame : 1;
  const Ref<Animator> self(this);
  const auto active = static_cast<size_t>(current_);
  // Events of this round, then the next round's, and so on: in time order across rounds.
  for (int round = 0; round < rounds && round * period < to; ++round) {
    for (size_t e = 0;; ++e) {
      // Re-read through `this` each time: an event may have destroyed the animator.
      if (!self) return;
      const std::vector<AnimEvent>& events = playing()[active].events;
      if (e >= events.size()) break;
      const double at = round * period + events[e].t;
      if (at < from || at >= to) continue;
      const std::string op = events[e].op;  // the call may change the list
      world().CallOperation(object(), op, {});
    }
  }
}

}  // namespace platform
