#include "game/run/stock.h"

#include <limits>

#include <glm/geometric.hpp>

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

void SettleOnStepBelow(platform::World& world, platform::Object& block) {
  constexpr float kDropSeconds = 0.15f;
  const glm::vec3 at = block.node().position();
  const platform::Object* below = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const auto& o : world.objects()) {
    if (!o || !o->CompareTag("Step")) continue;
    const glm::vec3 p = o->node().position();
    const float across = glm::length(glm::vec2(p.x - at.x, p.z - at.z));
    if (p.y + kLandingHeight <= at.y + 1e-3f && across < nearest) {
      nearest = across;
      below = o.get();
    }
  }
  if (!below) return;
  glm::vec3 rest = below->node().position() + glm::vec3(0.0f, kLandingHeight, 0.0f);
  // A taken step already holds a block at its landing point.
  if (!below->activeSelf()) {
    const platform::Volume* v = block.Get<platform::Volume>();
    rest.y += v ? v->size().y : 0.0f;
  }
  if (rest.y > at.y) return;
  if (auto* tweens = world.Find<platform::Tweens>()) tweens->MoveTo(block, rest, kDropSeconds);
}

}  // namespace game
