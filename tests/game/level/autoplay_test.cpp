/*
 * Drives a vehicle past three cars and checks that Autoplay holds and lets go of the pointer at
 * the right times. The driver runs as a system in the Input stage of each frame, while the tests
 * judge the result from outside by turning vehicle and cars into flat rectangles and testing them
 * for overlap. A run with the pointer held throughout comes first, to show that the scene does
 * lead to a collision. The table at the end tests that overlap on its own, as the other results
 * depend on it.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "platform/media/input.h"
#include "platform/motion/path_follower.h"
#include "platform/physics/volume.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

using Footprint = Autoplay::Footprint;

// crossing.json: a straight 80 m route at 6 m/s; a car crossing at z = 40 that a vehicle
// driven without a stop from the first frame meets, a looping car at z = 62, a parked car.
constexpr float kCrossing = 40.0f;

Footprint Of(const platform::Volume& v) {
  const glm::vec3 c = v.node().worldMatrix() * glm::vec4(v.center(), 1.0f);
  const glm::vec3 f = v.node().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // Seen from above: centre, direction of the length, then half the width and half the length. A
  // box 2 wide and 4 long gives {1, 2}.
  return {{c.x, c.z}, glm::normalize(glm::vec2(f.x, f.z)), {v.size().x / 2, v.size().z / 2}};
}

class CrossingDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    game.UseScenes({"level/crossing.json"});
    game.Load(0);
    rig = &game.Get<platform::PathFollower>("VehicleRig");
    vehicle = &game.Get<platform::Volume>("VehicleRig/Vehicle");
    for (const char* car : {"CrossingCar", "LoopingCar", "ParkedCar"}) {
      cars.push_back(&game.Get<platform::Volume>(car));
    }
  }
  void UseAutoplay() {
    driver = std::make_unique<Autoplay>(game.world());
    driving = game.world().AddSystem(platform::Stage::Input, [this](platform::World&) {
      // The hook looks `driver` up again each frame, so a test without one does nothing here.
      if (driver) driver->Decide();
    });
  }
  bool Held() { return game.world().Get<platform::Input>().primaryHeld(); }
  bool TouchesACar() {
    for (const platform::Volume* car : cars) {
      if (Overlap(Of(*vehicle), Of(*car), 0.0f)) return true;
    }
    return false;
  }
  // The distance is a float built up over many frames, so the last millimetre is not insisted on.
  bool AtTheEnd() { return rig->distance() >= rig->length() - 1e-3f; }

  GameFixture game;
  platform::PathFollower* rig = nullptr;
  platform::Volume* vehicle = nullptr;
  std::vector<platform::Volume*> cars;
  std::unique_ptr<Autoplay> driver;  // after `game`: it goes first
  platform::Hook driving;
};

TEST_F(CrossingDrive, HoldingAllTheWayMeetsTheCrossingCar) {
  game.Hold(true);
  bool touched = false;
  // The cap is 20 s at 60 frames a second. The route takes about 13 s without a stop, so it is
  // there to end a run that is stuck.
  for (int frame = 0; frame < 60 * 20 && !AtTheEnd(); ++frame) {
    game.Step();
    touched = touched || TouchesACar();
  }
  EXPECT_TRUE(touched);
}

TEST_F(CrossingDrive, AutoplayReachesTheEndWithoutTouchingACar) {
  UseAutoplay();
  for (int frame = 0; frame < 60 * 60 && !AtTheEnd(); ++frame) {
    game.Step();
    // Checked after each frame, since a brief touch would no longer show at the end.
    ASSERT_FALSE(TouchesACar()) << "frame " << frame << " at " << rig->distance() << " m";
  }
  EXPECT_TRUE(AtTheEnd());
}

TEST_F(CrossingDrive, AutoplayLetsGoShortOfTheCrossingWhileTheCarPasses) {
  UseAutoplay();
  float waitedAt = -1.0f;
  for (int frame = 0; frame < 60 * 60 && !AtTheEnd(); ++frame) {
    game.Step();
    // Overwritten in each frame without a hold, so it ends as the last such place before the
    // crossing. It stays at -1 if the driver never let go there, which the assertion after the
    // loop catches.
    if (!Held() && rig->distance() < kCrossing) waitedAt = rig->distance();
  }
  ASSERT_GE(waitedAt, 0.0f);
  // Stopped with its nose ahead of where it started, yet clear of the car's lane.
  const float nose = waitedAt + vehicle->size().z / 2;
  EXPECT_GT(waitedAt, 20.0f);
  EXPECT_LT(nose, kCrossing - 1.0f);
}

TEST_F(CrossingDrive, AutoplayLetsGoOnceThereIsNothingToDrive) {
  UseAutoplay();
  game.Step();
  EXPECT_TRUE(Held());
  EXPECT_FALSE(driver->finished());
  game.world().Destroy(game.At("GameManager"));
  game.Step();
  EXPECT_TRUE(driver->finished());
  // A driver that has finished must also release the pointer, or the hold would stay on with
  // nobody to end it.
  EXPECT_FALSE(Held());
}

struct OverlapCase {
  const char* what;
  Footprint a, b;
  float margin;
  bool overlap;
};

TEST(Footprints, OverlapWhenTheRectanglesComeWithinTheMargin) {
  const glm::vec2 north{0, 1};
  const glm::vec2 east{1, 0};
  const glm::vec2 diagonal = glm::normalize(glm::vec2(1, 1));
  // Side by side, the gap is 2.5 - 1 - 1 = 0.5, which a margin of 0.6 covers. In both turned cases
  // the boxes overlap along x and z, as the turned one reaches 1.41 there. The diagonal decides:
  // the reaches add up to 1.41 + 1 = 2.41, against a centre distance of 3.25 at 2.3 and 2.26 at
  // 1.6.
  const OverlapCase cases[] = {
      {"side by side, apart", {{0, 0}, north, {1, 2}}, {{2.5f, 0}, north, {1, 2}}, 0.0f, false},
      {"side by side, within the margin",
       {{0, 0}, north, {1, 2}},
       {{2.5f, 0}, north, {1, 2}},
       0.6f,
       true},
      {"crossing at right angles", {{0, 0}, north, {1, 3}}, {{0, 2}, east, {1, 3}}, 0.0f, true},
      {"a turned box clear of the corner",
       {{0, 0}, north, {1, 1}},
       {{2.3f, 2.3f}, diagonal, {1, 1}},
       0.0f,
       false},
      {"a turned box over the corner",
       {{0, 0}, north, {1, 1}},
       {{1.6f, 1.6f}, diagonal, {1, 1}},
       0.0f,
       true},
      {"nose to tail", {{0, 0}, north, {1, 2}}, {{0, 4.2f}, north, {1, 2}}, 0.0f, false},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b, c.margin), c.overlap) << c.what;
    // Swapping the boxes must change nothing, whichever of them is the turned one.
    EXPECT_EQ(Overlap(c.b, c.a, c.margin), c.overlap) << c.what << ", the other way round";
  }
}

}  // namespace
}  // namespace courier::testing
