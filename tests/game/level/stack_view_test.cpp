#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/autoplay.h"
#include "game/control/stack_framing.h"
#include "game/run/vehicle.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_renderer.h"
#include "platform/motion/path_follower.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

// Whether the segment from `a` to `b` passes through the box `mesh` draws (its unit cube).
bool Crosses(const platform::MeshRenderer& mesh, glm::vec3 a, glm::vec3 b) {
  const glm::mat4 toMesh = glm::inverse(mesh.WorldMatrix());
  const glm::vec3 p = glm::vec3(toMesh * glm::vec4(a, 1.0f));
  const glm::vec3 d = glm::vec3(toMesh * glm::vec4(b, 1.0f)) - p;
  float lo = 0.0f, hi = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (std::abs(p[axis]) > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - p[axis]) / d[axis], t1 = (0.5f - p[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

struct StackView {
  size_t blocks = 0;   // the longest stack on the vehicle
  int hiddenRoad = 0;  // metres of the road ahead (from 3 m past the nose to 25 m) it hides
};

// Drives a level with the built-in driver and judges, in every frame of its longest money stack
// before the finale, what the camera sees of the road ahead past the stack.
StackView Judge(int level, bool framing) {
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  Autoplay driver(game.world());
  const platform::Hook driving =
      game.world().AddSystem(platform::Stage::Input, [&](platform::World&) { driver.Decide(); });
  game.Load(level);
  game.Step();
  if (!framing) game.Get<game::StackFraming>("CameraRig/Boom").SetEnabled(false);
  StackView view;
  int settled = 0;  // frames since the stack last grew
  for (int frame = 0; frame < 60 * 180 && !game::Vehicle::instance->isStep; ++frame) {
    game.Step();
    const platform::Node& stack = game::Vehicle::instance->stockPlacement->node();
    if (stack.children().size() > view.blocks) {
      view = {stack.children().size(), 0};
      settled = 0;
    }
    // The view glides up as the stack grows: judged from half a second after it last grew.
    if (++settled < 30 || game::Vehicle::instance->isStep) continue;
    const platform::PathFollower& rig = *game.At("VehicleRig").Get<platform::PathFollower>();
    if (rig.distance() + 28.0f > rig.length()) continue;  // the road ends before the stairs
    const glm::vec3 eye = platform::FindActiveCamera(game.world())->node().position();
    int hidden = 0;
    for (float ahead = 6.0f; ahead <= 28.0f; ahead += 1.0f) {
      const glm::vec3 road = rig.PointAt(rig.distance() + ahead);
      for (const platform::Node* block : stack.children()) {
        const auto* mesh = block->object().Get<platform::MeshRenderer>();
        if (mesh && Crosses(*mesh, eye, road)) {
          ++hidden;
          break;
        }
      }
    }
    view.hiddenRoad = std::max(view.hiddenRoad, hidden);
  }
  return view;
}

class StackViewOf : public ::testing::TestWithParam<int> {};

// At the level's longest stack, the camera sees over it to the road from 3 m past the nose on.
TEST_P(StackViewOf, TheMoneyStackNeverHidesTheRoadAhead) {
  const int level = GetParam();
  const StackView view = Judge(level, true);
  EXPECT_GT(view.blocks, 0u) << "level " << level << " made no money";
  EXPECT_EQ(view.hiddenRoad, 0) << "level " << level << ": " << view.blocks << " blocks hide "
                                << view.hiddenRoad << " m of the road ahead";
}

INSTANTIATE_TEST_SUITE_P(Levels, StackViewOf, ::testing::Range(1, 13));

// Without the boom's rise the tall stack of the last level hides the road ahead.
TEST(StackView, WithoutTheRiseTheLastLevelsStackHidesTheRoad) {
  const StackView fixed = Judge(12, false);
  std::printf("level 12 without the boom's rise: %zu blocks hide %d m of the road ahead\n",
              fixed.blocks, fixed.hiddenRoad);
  EXPECT_GT(fixed.hiddenRoad, 0) << "the check would not see a hidden road";
}

}  // namespace
}  // namespace courier::testing
