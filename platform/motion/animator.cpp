/*
 * Plays keyframed states on descendant nodes and calls operations at set times. OnStart records
 * the rest poses and may join the world's AnimatorCulling. Each OnUpdate selects a state, enters
 * it if it changed, advances the clock in Tick and passes the time to Pose, which only marks the
 * pose stale; Flush writes it to the nodes, at once when in view or not culled, otherwise when
 * something needs it. Out of view, an animator without events may sleep, and CatchUp later replays
 * the frame times it missed. SetBool and OnActivationChanged therefore wake it first.
 */
#include "platform/motion/animator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/prefetch.h"
#include "platform/core/world.h"
#include "platform/motion/animator_culling.h"
#include "platform/motion/keyframes.h"
#include "platform/motion/node_path.h"

namespace platform {
namespace {

// A non-looping state's clock stops this far past its end, so that an event at the very end
// still fires and the clock cannot grow without bound in a state held for a long time.
constexpr double kHoldPastEnd = 1.0;
// A looping state's events fire at most this many rounds in one frame (a huge frame time).
constexpr int kMaxRoundsPerFrame = 64;

// currentState returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoState;

// Eases in and out over 0..1: 0.25 gives 0.15625, 0.5 gives 0.5, and the slope is zero at both
// ends.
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
             "\"when\".")
      .Field("alwaysAnimate", &Animator::alwaysAnimate,
             "true: poses its nodes every frame, seen or not, for nodes that scripts read.");
}

Animator::~Animator() {
  // Flush has to come before Remove, since catching up asks culling_ for the frame times slept
  // through.
  if (!culling_) return;
  // Removed alone, it leaves the bones with the pose they would have had; with its object,
  // they went first.
  if (object().node().childCount() > 0) Flush();
  culling_->Remove(*this);
}

// Bind comes first: JoinCulling works from the bones and track indices it fills in.
void Animator::OnStart() {
  Bind();
  JoinCulling();
}

void Animator::OnUpdate() {
  const int selected = SelectState();
  // The very first state is entered without a blend, as there is no earlier pose to blend from.
  if (!entered_ || selected != current_) Enter(selected, entered_);
  entered_ = true;
  const float dt = world().deltaTime();
  const double from = time_;
  // Not wrapped, unlike time_: in a loop of 1 s, a step of 0.2 from 0.9 gives 1.1 here while time_
  // becomes 0.1, so FireEvents can see the events on both sides of the seam.
  const double to = from + dt;
  Pose(Tick(dt));
  if (CanSleep()) {
    culling_->Sleep(*this);
  } else if (Active() && to > from) {
    FireEvents(from, to);
  }
}

// Advances the clocks and returns the time to sample the keys at. For a state of 2 s that does not
// loop, the clock runs on to 3 but the returned time stays at 2.
float Animator::Tick(float dt) {
  blendTime_ += dt;
  const AnimState* active = Active();
  if (!active) return 0.0f;
  const AnimState& state = *active;
  const double to = time_ + dt;
  if (state.loop && state.duration > 0.0f) {
    time_ = std::fmod(to, static_cast<double>(state.duration));
  } else {
    time_ = std::min(to, static_cast<double>(state.duration) + kHoldPastEnd);
  }
  return state.loop ? static_cast<float>(time_)
                    : std::min(static_cast<float>(time_), state.duration);
}

// Sleep is for an animator whose pose went unwritten this frame (stale_ still set), with no blend
// or new selection pending and a single anchor. A state with events must stay awake, because
// CatchUp fires none.
bool Animator::CanSleep() const {
  if (!culling_ || !stale_ || reselect_ || blending_ || !moreAnchors_.empty()) return false;
  const AnimState* active = Active();
  return !active || active->events.empty();
}

// The last frame whose update is behind this animator: the current one if its turn has come,
// otherwise the one before.
uint64_t Animator::LastTurn() const {
  const uint64_t frame = world().frameCount();
  return world().TurnTaken(*this) ? frame : frame - 1;
}

bool Animator::Behind() const {
  return stale_ || (asleep_ && sleptAt_ <= LastTurn());
}

// sleptAt_ is the first frame not yet stepped, so a second call in the same frame does nothing.
// Only the clock and the sample time move; no node is written here.
void Animator::CatchUp() {
  if (!asleep_) return;
  const uint64_t last = LastTurn();
  // Each frame as its own turn would have stepped it: the same operations, the same values.
  for (; sleptAt_ <= last; ++sleptAt_) {
    staleTime_ = Tick(culling_->DeltaOf(sleptAt_));
    stale_ = true;
  }
}

// The missed frames are stepped under the old parameters, so that a SetBool does not reach back
// into the time slept through.
void Animator::Wake() {
  if (!asleep_) return;
  CatchUp();
  culling_->Unsleep(*this);
}

void Animator::OnActivationChanged() {
  Wake();
  Flush();  // a paused animator's bones keep the pose of its last frame
}

void Animator::PrefetchUpdate() const {
  if (culling_) anchor_.object.Prefetch();
  // Off screen it reads no bones.
  if (!culling_ || !stale_) PrefetchForRead(bound_.data(), bound_.size() * sizeof(Bound));
}

void Animator::Validate(std::vector<std::string>& problems) const {
  for (std::string& p : CheckAnimator(*this)) problems.push_back(std::move(p));
}

// A name not set before is added, whether or not it is in parameters; until then GetBool reads it
// as false.
void Animator::SetBool(std::string_view name, bool value) {
  Wake();
  reselect_ = true;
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
  const AnimState* active = Active();
  return entered_ && active ? active->name : kNoState;
}

// Gives each animated node one Bound, shared by all states, so that every state works from the
// same rest pose. That pose is whatever the node holds now, so this must run before any pose is
// written.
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
      // A path that finds no node is kept as -1, so that the indices stay parallel to the state's
      // tracks.
      trackTargets_[s].push_back(index);
    }
  }
}

namespace {

float Longest(glm::vec3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

}  // namespace

const Animator::Bound* Animator::BoneAt(const Node& node) const {
  for (const Bound& b : bound_) {
    if (b.target.get() == &node.object()) return &b;
  }
  return nullptr;
}

// An upper bound on how far the child and what hangs below it reach from the parent. At distance
// 1, with keys moving it up to 0.5 and a reach of 2 below at scale 1, it is 3.5.
float Animator::Hung(const Node& child, float below) const {
  const Bound* bone = BoneAt(child);
  return glm::length(child.localPosition()) + (bone ? bone->farthest : 0.0f) +
         below * Longest(child.localScale());
}

// The radius around the node that covers its whole subtree. One object without a reach leaves the
// result empty all the way up, and JoinCulling then gives up.
std::optional<float> Animator::ReachBelow(const AnimatorCulling& culling, const Node& node) const {
  std::optional<float> reach = culling.ReachOf(node.object());
  for (const Node* c : node.children()) {
    if (!reach) return reach;
    const std::optional<float> below = ReachBelow(culling, *c);
    if (!below) return std::nullopt;
    *reach = std::max(*reach, Hung(*c, *below));
  }
  return reach;
}

// Finds spheres that hold all the bones in any pose, for the view test. culling_ is set only at
// the end, so every early return leaves an animator that writes its pose each frame.
void Animator::JoinCulling() {
  AnimatorCulling* culling = world().Find<AnimatorCulling>();
  if (!culling || alwaysAnimate || bound_.empty()) return;
  for (size_t s = 0; s < trackTargets_.size(); ++s) {
    for (size_t t = 0; t < trackTargets_[s].size(); ++t) {
      if (trackTargets_[s][t] < 0) continue;
      Bound& b = bound_[static_cast<size_t>(trackTargets_[s][t])];
      for (const AnimKey& k : playing()[s].tracks[t].keys) {
        b.farthest = std::max(b.farthest, glm::length(k.position));
      }
    }
  }
  std::vector<Anchor> anchors;
  for (const Bound& b : bound_) {
    const Node* top = &b.target->node();
    // Climbs a chain of bones to its top: with Body and Body/ArmR both animated, ArmR climbs to
    // Body, and one sphere around Body's parent covers both.
    while (top->parent() && top->parent() != &node() && BoneAt(*top->parent())) {
      top = top->parent();
    }
    const std::optional<float> reach = ReachBelow(*culling, *top);
    if (!reach || !top->parent()) return;  // a bone holds a reader: written every frame
    const Node& at = *top->parent();
    const float r = Hung(*top, *reach) * Longest(at.lossyScale());
    auto same = std::find_if(anchors.begin(), anchors.end(),
                             [&](const Anchor& a) { return a.object.get() == &at.object(); });
    if (same == anchors.end()) {
      anchors.push_back({&at.object(), r});
    } else {
      same->reach = std::max(same->reach, r);
    }
  }
  // bound_ is not empty here and each bone has added or joined an anchor, so there is a first one.
  anchor_ = anchors.front();
  moreAnchors_.assign(anchors.begin() + 1, anchors.end());
  culling_ = culling;
  culling->Add(*this);
}

// Searches again only after a SetBool. With states for "", "move" and "throwRight" in that order,
// both parameters true give index 2, none gives 0; -1 means no state fits.
int Animator::SelectState() {
  if (!reselect_) return selected_;
  reselect_ = false;
  const std::vector<AnimState>& played = playing();
  selected_ = -1;
  for (size_t i = played.size(); i-- > 0 && selected_ < 0;) {
    if (!played[i].when.empty() && GetBool(played[i].when)) selected_ = static_cast<int>(i);
  }
  for (size_t i = 0; i < played.size() && selected_ < 0; ++i) {
    if (played[i].when.empty()) selected_ = static_cast<int>(i);
  }
  return selected_;
}

void Animator::Enter(int state, bool blend) {
  Flush();  // the blend starts from the pose of the last frame
  current_ = state;
  time_ = 0.0;
  blendTime_ = 0.0f;
  blending_ = blend;
  // Every bone gets a start pose, including those the new state does not move, so that they can
  // blend back to rest.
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

void Animator::Pose(float stateTime) {
  const float w = blending_ ? Smooth(std::min(1.0f, blendTime_ / kBlendSeconds)) : 1.0f;
  // Kept until the next Flush: a blend may begin and end unseen, and the bones the old state moved
  // must still be brought back to rest.
  staleBlend_ = staleBlend_ || blending_;
  staleTime_ = stateTime;
  staleWeight_ = w;
  stale_ = true;
  if (w >= 1.0f) blending_ = false;
  if (!culling_ || InView()) Flush();
}

void Animator::Flush() {
  CatchUp();
  if (!stale_) return;
  stale_ = false;
  const bool blend = staleBlend_;
  staleBlend_ = false;
  const float w = staleWeight_;
  const AnimState* active = Active();
  const std::vector<AnimTrack>* tracks = active ? &active->tracks : nullptr;
  // The nodes lie apart in memory: asked for together, they are read at once.
  for (const Bound& b : bound_) {
    if (blend || (tracks && b.track >= 0)) b.target.Prefetch();
  }
  for (Bound& b : bound_) {
    Object* o = b.target.get();
    const bool animated = tracks && b.track >= 0 && static_cast<size_t>(b.track) < tracks->size();
    // Outside a blend, a bone without a track already rests, so it is left alone.
    if (!o || (!animated && !blend)) continue;
    glm::vec3 position = b.restPosition;
    glm::quat rotation = b.restRotation;
    if (animated) {
      const KeyPose k = SampleKeys((*tracks)[static_cast<size_t>(b.track)].keys, staleTime_);
      position += k.position;
      // Multiplied on the right, the key's rotation turns about the bone's own rested axes.
      rotation = b.restRotation * EulerQuat(k.rotation);
    }
    if (w < 1.0f) {
      position = b.fromPosition + (position - b.fromPosition) * w;
      rotation = glm::slerp(b.fromRotation, rotation, w);
    }
    o->node().SetLocalPosition(position);
    o->node().SetLocalRotation(rotation);
  }
}

bool Animator::InView() {
  const auto seen = [this](Anchor& a) {
    const Object* o = a.object.get();
    if (!o) return false;  // its bones went with it
    const Node& n = o->node();
    // The world position is worked out again only when the node's change stamp differs from the
    // one last seen.
    if (const uint64_t stamp = n.changeStamp(); stamp != a.stamp) {
      a.at = n.position();
      a.stamp = stamp;
    }
    return culling_->Sees(a.at, a.reach);
  };
  return seen(anchor_) || std::any_of(moreAnchors_.begin(), moreAnchors_.end(), seen);
}

// Fires the events in the half-open span from..to, so one on a frame boundary fires once. With a 1
// s loop and a span of 0.9 to 1.1, an event at 0.95 fires in round 0 and one at 0 in round 1, at
// 1.0.
void Animator::FireEvents(double from, double to) {
  const AnimState& state = playing()[static_cast<size_t>(current_)];
  if (state.events.empty()) return;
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
      Flush();                              // the operation may read the bones
      world().CallOperation(object(), op, {});
    }
  }
}

}  // namespace platform
