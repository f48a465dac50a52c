#include "game/run/stock.h"

#include "game/flow/in_game_ui.h"
#include "game/run/vehicle.h"

namespace game {

platform::ClassDef Stock::Describe() {
  return platform::Describe<Stock>("Stock").Field("stack", &Stock::stack);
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
  node().SetPosition(step.node().position() + glm::vec3(0.0f, 1.0f, 0.0f));
  step.SetActive(false);
  if (InGameUI* hud = InGameUI::instance.get()) world().Invoke(*hud, "MoneyParticle", 0.1);
}

}  // namespace game
