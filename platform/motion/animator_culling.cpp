#include "platform/motion/animator_culling.h"

#include <glm/geometric.hpp>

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

}  // namespace

AnimatorCulling::AnimatorCulling(World& world, Views views, Reach reach)
    : world_(world),
      views_(std::move(views)),
      reach_(std::move(reach)),
      provided_(world.Provide<AnimatorCulling>(this)),
      look_(world.AddSystem(Stage::Update, [this](World&) { Look(); })),
      draw_(world.AddSystem(Stage::Draw, [this](World&) { BeforeDrawing(); })) {}

AnimatorCulling::~AnimatorCulling() {
  // Animators that outlive the service write their waiting poses now and every frame again.
  for (Animator* a : members_) {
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
  for (const Animator* a : members_) n += a->stale_ ? 1 : 0;
  return n;
}

void AnimatorCulling::Add(Animator& animator) {
  animator.cullSlot_ = members_.size();
  members_.push_back(&animator);
}

void AnimatorCulling::Remove(Animator& animator) {
  const size_t slot = animator.cullSlot_;
  members_[slot] = members_.back();
  members_[slot]->cullSlot_ = slot;
  members_.pop_back();
}

void AnimatorCulling::Look() {
  looked_.clear();
  views_(world_, looked_);
  Grow(looked_);
}

void AnimatorCulling::BeforeDrawing() {
  now_.clear();
  views_(world_, now_);
  Grow(now_);
  if (Within(looked_, now_)) return;
  // A cut: what the cameras see now is looked at again, every waiting character once.
  looked_.swap(now_);
  for (Animator* a : members_) {
    if (a->stale_ && a->InView()) a->Flush();
  }
}

void BringPosesUpToDate(World& world) {
  if (AnimatorCulling* culling = world.Find<AnimatorCulling>()) culling->BringAllUpToDate();
}

}  // namespace platform
