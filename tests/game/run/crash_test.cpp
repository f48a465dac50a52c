/*
 * Drives levels with the pointer held until the vehicle runs into traffic, then checks what the
 * crash does at set times after the contact. The tests share one pattern: load, step a frame,
 * hold, and step until CrashImpact reports crashed(). The first two follow the rigs, the camera,
 * the character's limbs and the failure on the clock. The last one turns the drawn meshes into
 * world-space boxes and tests the vehicle against nearby cars with them in each frame up to the
 * crash.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/control/cam_follower.h"
#include "game/control/character.h"
#include "game/control/game_manager.h"
#include "game/run/crash_impact.h"
#include "game/run/vehicle.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_effect.h"
#include "platform/motion/path_follower.h"
#include "platform/physics/rigid_body.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// The game's first level, driven into traffic with the pointer held all along.
TEST(Crash, TheCarIsKnockedAsideTheRigsHoldTheCameraShakesAndTheRulesKeepTheirTimes) {
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  game.Load(1);
  game.Step();
  auto& impact = game.Get<CrashImpact>("VehicleRig/Vehicle");
  platform::Object& camera = CamFollower::instance->object();
  glm::vec3 cameraRest{0.0f};
  game.Hold(true);
  // The camera position is taken before each step, so after the loop it is the one from before the
  // crash frame. The bound of 3600 frames, a minute of play, ends the run if no crash comes.
  for (int frame = 0; frame < 60 * 60 && !impact.crashed(); ++frame) {
    cameraRest = camera.node().localPosition();
    game.Step();
  }
  ASSERT_TRUE(impact.crashed()) << "holding all along meets the traffic";
  platform::Object* car = impact.car();
  ASSERT_NE(car, nullptr);
  const glm::vec3 carAtContact = car->node().position();
  const glm::vec3 vehicleAtContact = Vehicle::instance->object().node().position();
  const platform::RigidBody* limb = Character::instance->ragDoll.at(0).get();
  ASSERT_TRUE(limb->isKinematic());

  game.StepSeconds(0.2);
  EXPECT_GT(glm::length(camera.node().localPosition() - cameraRest), 0.01f) << "shaking";
  game.StepSeconds(0.4);
  // Compared exactly, without a tolerance: the shake has to put back the very position it started
  // from, not one near it.
  EXPECT_EQ(camera.node().localPosition(), cameraRest) << "the shake is over and leaves no offset";
  const glm::vec3 knocked = car->node().position();
  EXPECT_GT(glm::length(knocked - carAtContact), 2.0f);
  EXPECT_GT(glm::length(knocked - vehicleAtContact), glm::length(carAtContact - vehicleAtContact))
      << "pushed away from the vehicle";
  EXPECT_FALSE(car->Get<platform::PathFollower>()->running());

  game.StepSeconds(0.3);  // 0.9 s after the contact, with the pointer still held
  EXPECT_EQ(car->node().position(), knocked) << "the car stays where it was knocked";
  EXPECT_LT(glm::length(Vehicle::instance->object().node().position() - vehicleAtContact), 0.3f)
      << "the vehicle holds still";
  EXPECT_TRUE(limb->isKinematic()) << "not limp before 1 s";
  // Two samples bracket the change: still kinematic at 0.9 s, free at 0.9 + 0.2 = 1.1 s. The next
  // half second brings the clock to 1.6 s for the failure.
  game.StepSeconds(0.2);
  EXPECT_FALSE(limb->isKinematic()) << "limp after 1 s";
  EXPECT_EQ(game.world().timeScale(), 1.0f) << "not failed before 1.6 s";
  game.StepSeconds(0.5);
  EXPECT_EQ(game.world().timeScale(), 0.0f) << "failed 1.6 s after the contact";
  EXPECT_TRUE(game.At("HUD/FailedPanel").activeSelf());
}

struct HoldCase {
  const char* name;
  bool holdRigs;
  bool respawn;  // VehiHitPos right after the crash
  bool drives;   // holding the pointer moves the rig before the level fails
};
void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class CrashHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(CrashHold, HoldsTheRigsUntilARespawnUnlessTurnedOff) {
  const HoldCase c = GetParam();
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  game.Load(1);
  game.Step();
  auto& impact = game.Get<CrashImpact>("VehicleRig/Vehicle");
  impact.holdRigs = c.holdRigs;
  game.Hold(true);
  for (int frame = 0; frame < 60 * 60 && !impact.crashed(); ++frame) game.Step();
  ASSERT_TRUE(impact.crashed()) << "holding all along meets the traffic";
  game.StepSeconds(0.3);
  if (c.respawn) {
    ASSERT_TRUE(game.world().CallOperation(GameManager::instance->object(), "VehiHitPos",
                                           platform::OpArg{}));
  }
  const platform::Node& rig = GameManager::instance->vehicleParent->node();
  const glm::vec3 from = rig.position();
  game.StepSeconds(0.5);  // 0.8 s after the contact: before the failure
  // A stopped clock would hold the rig as well, so the distance below says something only while
  // time runs at full scale.
  ASSERT_EQ(game.world().timeScale(), 1.0f);
  // Compares two truth values, so both outcomes are checked: a rig that should drive must go more
  // than 1 m in this half second, a held one at most 1 m.
  EXPECT_EQ(glm::length(rig.position() - from) > 1.0f, c.drives)
      << "the rig went " << glm::length(rig.position() - from) << " m";
}

INSTANTIATE_TEST_SUITE_P(Crash, CrashHold,
                         ::testing::Values(HoldCase{"Held", true, false, false},
                                           HoldCase{"RespawnEndsTheHold", true, true, true},
                                           HoldCase{"HoldTurnedOff", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drawn boxes of a model: each mesh's eight corners in world space.
using Corners = std::array<glm::vec3, 8>;

// Walks the tree with an explicit stack. An inactive object is dropped before its children are
// pushed, which leaves out its whole branch.
std::vector<Corners> MeshesOf(const platform::Object& root) {
  std::vector<Corners> meshes;
  std::vector<const platform::Object*> todo{&root};
  while (!todo.empty()) {
    const platform::Object* o = todo.back();
    todo.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (const auto* mesh = o->Get<platform::MeshRenderer>()) {
      Corners c;
      // The bits of the index pick the sides: bit 0 for x, bit 1 for y, bit 2 for z, so index 5 is
      // (0.5, -0.5, 0.5). Touch relies on this order: corners 1, 2 and 4 differ from corner 0
      // along one edge each.
      for (int i = 0; i < 8; ++i) {
        const glm::vec4 local{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                              (i & 4) ? 0.5f : -0.5f, 1.0f};
        c[static_cast<size_t>(i)] = glm::vec3(mesh->WorldMatrix() * local);
      }
      meshes.push_back(c);
    }
    for (const platform::Node* child : o->node().children()) todo.push_back(&child->object());
  }
  return meshes;
}

// Whether two boxes overlap, tried along the axes of both (enough for the upright boxes of
// these models: a gap shows along one of them).
bool Touch(const Corners& a, const Corners& b) {
  const glm::vec3 axes[6] = {a[1] - a[0], a[2] - a[0], a[4] - a[0],
                             b[1] - b[0], b[2] - b[0], b[4] - b[0]};
  // The axes need no unit length, because both boxes are projected on the same one. The zero edge
  // of a flat box would project everything to 0 and never show a gap, so it is skipped.
  for (const glm::vec3& axis : axes) {
    if (glm::length(axis) < 1e-6f) continue;
    float aLo = 1e9f, aHi = -1e9f, bLo = 1e9f, bHi = -1e9f;
    for (const glm::vec3& p : a) {
      aLo = std::min(aLo, glm::dot(p, axis));
      aHi = std::max(aHi, glm::dot(p, axis));
    }
    for (const glm::vec3& p : b) {
      bLo = std::min(bLo, glm::dot(p, axis));
      bHi = std::max(bHi, glm::dot(p, axis));
    }
    // Ranges that just meet count as touching: 0 to 1 against 1 to 2 is no gap. A single gap
    // proves the boxes apart.
    if (aHi < bLo || bHi < aLo) return false;
  }
  return true;
}

// One overlapping pair is enough; a model without active meshes yields no boxes and touches
// nothing.
bool ModelsTouch(const platform::Object& a, const platform::Object& b) {
  const std::vector<Corners> ma = MeshesOf(a), mb = MeshesOf(b);
  for (const Corners& x : ma) {
    for (const Corners& y : mb) {
      if (Touch(x, y)) return true;
    }
  }
  return false;
}

// Each level's first crash, with the pointer held from the start: no frame drawn shows the car
// inside the vehicle, a burst goes off where it hits, the vehicle is shoved and springs back,
// and the parcels on the stack fly off through the rules' CheckingCarHit.
TEST(Crash, HasPunchWithoutTheCarEverDrawnInsideTheVehicle) {
  size_t thrown = 0;
  for (int level : {1, 4, 7, 12}) {
    GameFixture game;
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    game.Load(level);
    game.Step();
    auto& impact = game.Get<CrashImpact>("VehicleRig/Vehicle");
    platform::Object& vehicle = impact.object();
    std::vector<platform::Object*> cars;
    for (const auto& o : game.world().objects()) {
      if (o && o->CompareTag("Car")) cars.push_back(o.get());
    }
    game.Hold(true);
    size_t parcels = 0;
    glm::vec3 rest{0.0f};
    for (int frame = 0; frame < 60 * 90 && !impact.crashed(); ++frame) {
      // Read before the step, so the count is the one from before the crash frame and cannot miss
      // parcels thrown off during it.
      parcels = Vehicle::instance->boxList.size();
      rest = vehicle.node().localPosition();
      game.Step();
      for (const platform::Object* car : cars) {
        // Only a car near the vehicle can touch it; the mesh test is for those.
        if (glm::length(car->node().position() - vehicle.node().position()) > 12.0f) continue;
        ASSERT_FALSE(ModelsTouch(vehicle, *car))
            << "level " << level << ": " << car->path() << " drawn inside the vehicle at frame "
            << frame << (impact.crashed() ? " (crash frame)" : "");
      }
    }
    ASSERT_TRUE(impact.crashed()) << "level " << level;
    const auto roots = game.world().roots();
    EXPECT_TRUE(std::any_of(roots.begin(), roots.end(),
                            [](const platform::Object* r) { return r->name() == "CrashBurst"; }))
        << "level " << level;
    game.Step(5);
    EXPECT_FALSE(ModelsTouch(vehicle, *impact.car())) << "level " << level;
    EXPECT_GT(glm::length(vehicle.node().localPosition() - rest), 0.05f)
        << "jolted, level " << level;
    // With the 5 frames above, about 0.58 s after the crash frame.
    game.StepSeconds(0.5);
    EXPECT_LT(glm::length(vehicle.node().localPosition() - rest), 1e-4f) << "back, level " << level;
    EXPECT_EQ(game.LogCount("car inner hit"), static_cast<int>(parcels)) << "level " << level;
    thrown += parcels;
  }
  // With empty stacks the hit counts above would agree as 0 and 0, so at least one level has to
  // bring parcels into its crash.
  EXPECT_GT(thrown, 0u) << "no crash met a vehicle with parcels on it";
}

}  // namespace
}  // namespace game
