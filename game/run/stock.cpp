#include "game/run/stock.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "game/flow/in_game_ui.h"
#include "game/run/vehicle.h"
#include "platform/motion/tweens.h"

namespace game {
namespace {
// A block that stays on a step rests this high above the step's node.
constexpr float kLandingHeight = 1.0f;
}  // namespace

platform::ClassDef Stock::Describe() {
  return platform::Describe<Stock>(
             "Stock",
             "On every money block template: lands the block on the stair step it touches.")
      .Field("stack", &Stock::stack,
             "Replaced on its first frame by the block's own MeshRenderer; not read by any rule.");
}

void Stock::OnStart() {
  stack = object().Get<platform::MeshRenderer>();
}

// Independent of stair mode and of whether the block is still on the stack.
void Stock::OnContactBegin(platform::Volume& other) {
  platform::Object& step = other.object();
  if (!step.CompareTag("Step")) return;
  world().log().Write("stock entered step");
  if (Vehicle* vehicle = Vehicle::instance.get(); vehicle && vehicle->stockPlacement) {
    platform::Node& money = vehicle->stockPlacement->node();
    money.SetPosition(money.position() + glm::vec3(0.0f, 0.15f, 0.0f));
  }
  node().SetParent(nullptr, true);
  node().SetPosition(step.node().position() + glm::vec3(0.0f, kLandingHeight, 0.0f));
  step.SetActive(false);
  if (InGameUI* hud = InGameUI::instance.get()) world().Invoke(*hud, "MoneyParticle", 0.1);
}

namespace {

// Whether `at` is straight above (or below) the step's volume.
bool Over(const platform::Object& step, glm::vec3 at) {
  const platform::Volume* v = step.Get<platform::Volume>();
  if (!v) return false;
  const glm::vec3 local = glm::inverse(step.node().worldMatrix()) * glm::vec4(at, 1.0f);
  const glm::vec2 off{local.x - v->center().x, local.z - v->center().z};
  if (v->shape() != platform::Volume::Shape::Box) return glm::length(off) <= v->radius();
  return std::abs(off.x) <= v->size().x * 0.5f && std::abs(off.y) <= v->size().z * 0.5f;
}

// How far a block reaches from its centre across the ground, whichever way it is turned.
float Reach(const platform::Object& block) {
  const platform::Volume* v = block.Get<platform::Volume>();
  if (!v) return 0.0f;
  if (v->shape() != platform::Volume::Shape::Box) return v->radius();
  return 0.5f * std::max(v->size().x, v->size().z);
}

float HalfHeight(const platform::Object& block) {
  const platform::Volume* v = block.Get<platform::Volume>();
  if (!v) return 0.0f;
  const float extent = v->shape() == platform::Volume::Shape::Box      ? v->size().y
                       : v->shape() == platform::Volume::Shape::Sphere ? 2.0f * v->radius()
                                                                       : v->height();
  return 0.5f * extent * block.node().lossyScale().y;
}

// The highest step straight below `at` whose landing point is not above it.
const platform::Object* StepBelow(platform::World& world, glm::vec3 at) {
  const platform::Object* below = nullptr;
  for (const auto& o : world.objects()) {
    if (!o || !o->CompareTag("Step") || !Over(*o, at)) continue;
    const float landing = o->node().position().y + kLandingHeight;
    if (landing > at.y + 1e-3f) continue;
    if (!below || landing > below->node().position().y + kLandingHeight) below = o.get();
  }
  return below;
}

// Where `block` comes to rest on `step`: at its landing point, or on top of the blocks lying
// there under it.
float RestHeight(platform::World& world, const platform::Object& step,
                 const platform::Object& block) {
  const float landing = step.node().position().y + kLandingHeight;
  float rest = landing;
  for (const auto& o : world.objects()) {
    if (!o || o.get() == &block || !o->Get<Stock>() || o->node().parent()) continue;
    const glm::vec3 p = o->node().position();
    const glm::vec3 at = block.node().position();
    const float reach = Reach(*o) + Reach(block);
    const bool under = std::abs(p.x - at.x) < reach && std::abs(p.z - at.z) < reach;
    if (p.y < landing - 1e-3f || p.y > at.y || !under || !Over(step, p)) continue;
    rest = std::max(rest, p.y + HalfHeight(*o) + HalfHeight(block));
  }
  return rest;
}

}  // namespace

// departure: last-block-settles
void SettleOnStepBelow(platform::World& world, platform::Object& block) {
  constexpr float kDropSeconds = 0.15f;
  const glm::vec3 at = block.node().position();
  const platform::Object* step = StepBelow(world, at);
  if (!step) return;
  const float rest = RestHeight(world, *step, block);
  if (rest > at.y) return;
  if (auto* tweens = world.Find<platform::Tweens>()) {
    tweens->MoveTo(block, {at.x, rest, at.z}, kDropSeconds);
  }
}

}  // namespace game
