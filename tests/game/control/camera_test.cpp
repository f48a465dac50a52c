/*
 * Checks how the camera follows stockPlacement: the offset between them is measured in the first
 * frame after enabling, and each later frame blends the camera between the followed point plus
 * offset and its old place. SetUp steps one frame while the follower is still disabled. The blend
 * and target tests then enable it, step once so that the offset exists, and only after that move
 * stockPlacement.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "game/control/cam_follower.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

class Follower : public RouteTest {
 protected:
  void SetUp() override {
    game.UseScenes({"control/drive.json"});
    game.Load(0);
    game.Step();
  }
  CamFollower& follower() { return game.Get<CamFollower>("Rig/CameraRig/Camera"); }
  platform::Node& camera() { return game.At("Rig/CameraRig/Camera").node(); }
};

TEST_F(Follower, MeasuresItsOffsetWhenFirstEnabledIgnoringTheAuthoredOne) {
  // A marker value: it has to survive the disabled frames and be replaced once the follower is
  // enabled.
  follower().offset = {9, 9, 9};
  stockPlacement().SetPosition({0, 1, 20});  // disabled: not followed, nothing measured
  game.Step(5);
  ExpectNear(follower().offset, {9, 9, 9});
  // Taken after stockPlacement has moved and just before enabling, the moment whose distance
  // should count.
  const glm::vec3 expected = camera().position() - stockPlacement().position();

  follower().SetEnabled(true);
  game.Step();
  ExpectNear(follower().offset, expected);
  // Switching off and on again must not measure anew. stockPlacement moves from z 20 to 30
  // meanwhile, so a second measurement would lower the offset's z by 10.
  follower().SetEnabled(false);
  stockPlacement().SetPosition({0, 1, 30});
  follower().SetEnabled(true);
  game.Step();
  ExpectNear(follower().offset, expected);
}

struct BlendCase {
  const char* name;
  float speed;
  float timeScale;
};
void PrintTo(const BlendCase& c, std::ostream* os) {
  *os << c.name;
}

class FollowerBlend : public Follower, public ::testing::WithParamInterface<BlendCase> {};

// The weight t goes to the old position: D + (C - D) t with t = speed x frame time in [0, 1].
TEST_P(FollowerBlend, BlendsFromTheDesiredPointTowardsTheCurrentOne) {
  const BlendCase c = GetParam();
  follower().speed = c.speed;
  follower().SetEnabled(true);
  // This frame only measures the offset. Without it the move below would become part of the offset
  // and leave nothing to blend.
  game.Step();
  game.world().SetTimeScale(c.timeScale);
  stockPlacement().SetPosition(stockPlacement().position() + glm::vec3(1, 0, 3));
  const glm::vec3 current = camera().position();
  const glm::vec3 desired = stockPlacement().position() + follower().offset;
  game.Step();
  const float t = std::clamp(c.speed * c.timeScale / 60.0f, 0.0f, 1.0f);
  ExpectNear(camera().position(), desired + (current - desired) * t, 1e-4f);
}

// Authored gives t = 0.125 / 60, about 0.002, so the camera jumps almost all the way. Speed 60
// gives t = 1 and it stays put; 600 gives 10, clamped to 1, with the same result. With time frozen
// t is 0 and the camera lands exactly on the desired point.
INSTANTIATE_TEST_SUITE_P(Weights, FollowerBlend,
                         ::testing::Values(BlendCase{"Authored", 0.125f, 1.0f},
                                           BlendCase{"StaysPut", 60.0f, 1.0f},
                                           BlendCase{"Clamped", 600.0f, 1.0f},
                                           BlendCase{"FrozenTime", 0.125f, 0.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Follower, FollowsTheMoneyStackWhateverItsTarget) {
  follower().target = &game.At("HUD");
  follower().SetEnabled(true);
  game.Step();
  const glm::vec3 offset = follower().offset;
  stockPlacement().SetPosition({2, 1, 15});
  game.Step();
  // The wider tolerance leaves room for the small share of the old position that the blend keeps.
  ExpectNear(camera().position(), stockPlacement().position() + offset, 0.05f);
}

}  // namespace
}  // namespace game::testing
