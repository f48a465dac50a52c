#include "platform/motion/animator_culling.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/motion/animator.h"

namespace platform {
namespace {

// The views grown by the margins every look allows.
void Grow(std::vector<glm::vec4>& views) {
  for (glm::vec4& v : views) v.w += AnimatorCulling::kMoveAllowance + AnimatorCulling::kShadowDrop;
}

// Whether the views before drawing lie where the look allowed for: the same cameras, none
// moved by more than half the allowance (the other half is for the characters).
bool Within(const std::vector<glm::vec4>& looked, const std::vector<glm::vec4>& now) {
  if (looked.size() != now.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].w > looked[i].w) return false;
    if (glm::distance(glm::vec3(now[i]), glm::vec3(looked[i])) >
        0.5f * AnimatorCulling::kMoveAllowance) {
      return false;
    }
  }
  return true;
}

// Metres of the sleepers' grid cells, across the ground.
constexpr float kCell = 64.0f;
// How often, in frames, the time steps no sleeper needs any more are let go.
constexpr uint64_t kTrimEvery = 1024;

int32_t CellCoordinate(float metres) {
  return static_cast<int32_t>(std::floor(metres / kCell));
}

uint64_t CellKey(int32_t x, int32_t z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

}  // namespace

// A bone of a sleeper, watched for it: below the anchor, it is told of every move of the anchor
// and of the anchor's ancestors, and unlike the anchor it holds no volume that physics watches
// when the animator joins (one added later takes the bone over, and the sleeper wakes).
Object* AnimatorCulling::Watched(const Animator& a) {
  return a.bound_.empty() ? nullptr : a.bound_.front().target.get();
}

AnimatorCulling::AnimatorCulling(World& world, Views views, Reach reach)
    : world_(world),
      views_(std::move(views)),
      reach_(std::move(reach)),
      provided_(world.Provide<AnimatorCulling>(this)),
      look_(world.AddSystem(Stage::Update, [this](World&) { Look(); })),
      draw_(world.AddSystem(Stage::Draw, [this](World&) { BeforeDrawing(); })) {
  // A sleeper whose watched bone goes, or comes to be watched otherwise, wakes.
  // Woken with those moved, not at once: a scene torn down takes the bones before the animators,
  // which would replay their clocks for nothing.
  watch_.Yield([this](Node& node) {
    Animator& a = *sleepers_[NodeWatch::KeyOf(node)];
    a.anchorWatched_ = false;
    a.lostSlot_ = lost_.size();
    lost_.push_back(&a);
  });
}

AnimatorCulling::~AnimatorCulling() {
  // Animators that outlive the service write their waiting poses now and every frame again.
  for (Animator* a : members_) {
    a->Wake();
    a->Flush();
    a->culling_ = nullptr;
  }
}

bool AnimatorCulling::Sees(glm::vec3 center, float radius) const {
  for (const glm::vec4& v : looked_) {
    const float reach = v.w + radius;
    const glm::vec3 d = center - glm::vec3(v);
    if (glm::dot(d, d) <= reach * reach) return true;
  }
  return false;
}

void AnimatorCulling::BringAllUpToDate() {
  for (Animator* a : members_) a->Flush();
}

size_t AnimatorCulling::culledCount() const {
  size_t n = 0;
  for (const Animator* a : members_) n += a->Behind() ? 1 : 0;
  return n;
}

void AnimatorCulling::Add(Animator& animator) {
  animator.cullSlot_ = members_.size();
  members_.push_back(&animator);
}

void AnimatorCulling::Remove(Animator& animator) {
  if (animator.asleep_) LeaveSleepers(animator);
  const size_t slot = animator.cullSlot_;
  members_[slot] = members_.back();
  members_[slot]->cullSlot_ = slot;
  members_.pop_back();
}

void AnimatorCulling::Look() {
  WakeMoved(false);
  looked_.clear();
  views_(world_, looked_);
  Grow(looked_);
  WakeNear();
  KeepDelta();
}

void AnimatorCulling::BeforeDrawing() {
  WakeMoved(true);
  now_.clear();
  views_(world_, now_);
  Grow(now_);
  if (Within(looked_, now_)) return;
  // A cut: what the cameras see now is looked at again, every waiting character once.
  looked_.swap(now_);
  for (Animator* a : members_) {
    if (a->Behind() && a->InView()) {
      a->Wake();
      a->Flush();
    }
  }
}

void AnimatorCulling::Sleep(Animator& a) {
  Object* bone = Watched(a);
  if (!bone || !a.anchor_.object || NodeWatch::Watched(bone->node())) return;
  watch_.Add(bone->node());
  NodeWatch::KeyOf(bone->node()) = static_cast<uint32_t>(sleepers_.size());
  a.anchorWatched_ = true;
  a.sleepSlot_ = sleepers_.size();
  sleepers_.push_back(&a);
  // Its anchor's place as its turn read it: the place it is seen by until the anchor moves.
  a.cell_ = CellKey(CellCoordinate(a.anchor_.at.x), CellCoordinate(a.anchor_.at.z));
  std::vector<Animator*>& cell = cells_[a.cell_];
  a.cellSlot_ = cell.size();
  cell.push_back(&a);
  sleeperReach_ = std::max(sleeperReach_, a.anchor_.reach);
  a.asleep_ = true;
  a.sleptAt_ = world_.frameCount() + 1;
  world_.SetAsleep(a, true);
}

void AnimatorCulling::Unsleep(Animator& a) {
  LeaveSleepers(a);
  world_.SetAsleep(a, false);
}

void AnimatorCulling::LeaveSleepers(Animator& a) {
  a.asleep_ = false;
  if (a.lostSlot_ != SIZE_MAX) {
    lost_[a.lostSlot_] = lost_.back();
    lost_[a.lostSlot_]->lostSlot_ = a.lostSlot_;
    lost_.pop_back();
    a.lostSlot_ = SIZE_MAX;
  }
  if (a.anchorWatched_) {
    a.anchorWatched_ = false;
    Object* bone = Watched(a);
    if (bone && watch_.Watches(bone->node())) watch_.Remove(bone->node());
  }
  Animator* moved = sleepers_.back();
  sleepers_[a.sleepSlot_] = moved;
  moved->sleepSlot_ = a.sleepSlot_;
  sleepers_.pop_back();
  if (Object* bone = Watched(*moved); bone && moved->anchorWatched_) {
    NodeWatch::KeyOf(bone->node()) = static_cast<uint32_t>(moved->sleepSlot_);
  }
  std::vector<Animator*>& cell = cells_[a.cell_];
  cell[a.cellSlot_] = cell.back();
  cell[a.cellSlot_]->cellSlot_ = a.cellSlot_;
  cell.pop_back();
}

void AnimatorCulling::WakeMoved(bool afterTurns) {
  const auto wake = [afterTurns](Animator& a) {
    a.Wake();
    if (afterTurns && a.InView()) a.Flush();
  };
  for (Node* node : watch_.TakeChanged()) wake(*sleepers_[NodeWatch::KeyOf(*node)]);
  while (!lost_.empty()) wake(*lost_.back());  // each wakes out of the list
}

void AnimatorCulling::WakeNear() {
  for (const glm::vec4& v : looked_) {
    const float reach = v.w + sleeperReach_;
    const int32_t x0 = CellCoordinate(v.x - reach), x1 = CellCoordinate(v.x + reach);
    const int32_t z0 = CellCoordinate(v.z - reach), z1 = CellCoordinate(v.z + reach);
    const auto visit = [this](std::vector<Animator*>& cell) {
      // From the end: a sleeper that wakes leaves its place to the last one, visited already.
      for (size_t i = cell.size(); i-- > 0;) {
        Animator& a = *cell[i];
        if (Sees(a.anchor_.at, a.anchor_.reach)) a.Wake();
      }
    };
    // A view wider than the grid is filled visits the cells there are.
    if (static_cast<double>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<double>(cells_.size())) {
      for (auto& [key, cell] : cells_) visit(cell);
      continue;
    }
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        if (auto it = cells_.find(CellKey(x, z)); it != cells_.end()) visit(it->second);
      }
    }
  }
}

void AnimatorCulling::KeepDelta() {
  const uint64_t frame = world_.frameCount();
  if (sleepers_.empty()) {
    deltas_.clear();
    firstFrame_ = frame;
  } else if (frame % kTrimEvery == 0) {
    uint64_t oldest = frame;
    for (const Animator* a : sleepers_) oldest = std::min(oldest, a->sleptAt_);
    deltas_.erase(deltas_.begin(),
                  deltas_.begin() + static_cast<std::ptrdiff_t>(oldest - firstFrame_));
    firstFrame_ = oldest;
  }
  deltas_.push_back(world_.deltaTime());
}

void BringPosesUpToDate(World& world) {
  if (AnimatorCulling* culling = world.Find<AnimatorCulling>()) culling->BringAllUpToDate();
}

}  // namespace platform
