#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/fair_warning.h"
#include "game/control/traffic_warning.h"
#include "game/run/crash_impact.h"
#include "platform/media/camera.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

std::vector<CarFairness> Measure(int level, bool warning) {
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  game.Load(level);
  game.Step();
  if (!warning) game.Get<game::TrafficWarning>("HUD").SetEnabled(false);
  return MeasureFairness(game.world());
}

class FairWarningOf : public ::testing::TestWithParam<int> {};

// Every car that can meet the vehicle in a level is shown to the player, in view or by the edge
// warning, at least a second before the last moment to let go; the lines printed are what
// docs/how-it-plays.md quotes.
TEST_P(FairWarningOf, EveryCarIsShownASecondBeforeTheLastMomentToLetGo) {
  const int level = GetParam();
  const std::vector<CarFairness> cars = Measure(level, true);
  ASSERT_FALSE(cars.empty()) << "level " << level << " has no traffic to judge";
  float worst = kLongest;
  int meeting = 0;
  for (const CarFairness& c : cars) {
    if (!c.meets) continue;
    ++meeting;
    worst = std::min(worst, c.margin);
    EXPECT_GE(c.margin, 1.0f) << "level " << level << ": " << c.car << " is shown only " << c.margin
                              << " s before the last stop at " << c.stop << " m";
  }
  EXPECT_GT(meeting, 0) << "level " << level << ": no car can meet the vehicle";
  std::printf("level %2d: %d of %zu cars can meet the vehicle; worst margin %.2f s\n", level,
              meeting, cars.size(), worst);
}

// Without the edge warning the camera alone shows side-street cars too late: the check finds it.
TEST_P(FairWarningOf, WithoutTheEdgeWarningSideStreetCarsComeUnseen) {
  const int level = GetParam();
  float worst = kLongest;
  for (const CarFairness& c : Measure(level, false)) {
    if (c.meets) worst = std::min(worst, c.margin);
  }
  std::printf("level %2d without the warning: worst margin %.2f s\n", level, worst);
  EXPECT_LT(worst, 1.0f) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, FairWarningOf, ::testing::Range(1, 13));

// Held from the start, the vehicle meets a car; the arrow on that car's side of the screen was up
// more than a second before the contact.
TEST(FairWarning, TheArrowOnTheCarsSideShowsBeforeACrash) {
  for (int level : {3, 7, 12}) {
    GameFixture game;
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    game.Load(level);
    game.Step();
    auto& impact = game.Get<game::CrashImpact>("VehicleRig/Vehicle");
    std::vector<std::pair<bool, bool>> shown;  // left, right, per frame
    game.Hold(true);
    while (!impact.crashed() && shown.size() < 60u * 90u) {
      game.Step();
      shown.emplace_back(game.At("HUD/WarnLeft").activeSelf(),
                         game.At("HUD/WarnRight").activeSelf());
    }
    ASSERT_TRUE(impact.crashed()) << "level " << level;
    const platform::Camera* camera = platform::FindActiveCamera(game.world());
    const glm::vec3 right = camera->node().rotation() * glm::vec3(1, 0, 0);
    const bool fromRight =
        glm::dot(impact.car()->node().position() - camera->node().position(), right) > 0.0f;
    bool announced = false;
    for (size_t f = 0; f + 60 < shown.size(); ++f) {
      announced = announced || (fromRight ? shown[f].second : shown[f].first);
    }
    EXPECT_TRUE(announced) << "level " << level << ": the car from the "
                           << (fromRight ? "right" : "left") << " was not announced in time";
  }
}

}  // namespace
}  // namespace courier::testing
