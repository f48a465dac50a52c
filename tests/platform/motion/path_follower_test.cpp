/*
 * Drives a PathFollower through a real World in fixed steps of 1/60 s and checks where its node
 * ends up, which way it faces and what distance it reports. MakeCar builds the follower and Step
 * advances the world. Settings such as speed, end mode and start distance go in between MakeCar
 * and the first Step, because that step places the node and, if the follower runs, already moves
 * it by one frame.
 */
#include "platform/motion/path_follower.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/world.h"

namespace platform {
namespace {

constexpr double kStep = 1.0 / 60;

const std::vector<glm::vec3> kStraight = {{0, 0, 0}, {10, 0, 0}};
const std::vector<glm::vec3> kCurve = {{0, 0, 0}, {6, 0, 2}, {8, 0, 8}, {2, 0, 12}, {-4, 0, 14}};

class PathFollowerTest : public testing::Test {
 protected:
  // The follower belongs to an object in `world`, so the returned reference must not outlive the
  // fixture.
  PathFollower& MakeCar(const std::vector<glm::vec3>& waypoints, bool running = true) {
    Object& car = world.CreateObject("Car");
    PathFollower& f = car.Add<PathFollower>();
    f.waypoints = waypoints;
    f.SetRunning(running);
    return f;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  static glm::vec3 Forward(const PathFollower& f) {
    return f.node().rotation() * glm::vec3(0, 0, 1);
  }
  World world;
};

TEST_F(PathFollowerTest, MovesAtConstantSpeedAlongACurve) {
  PathFollower& f = MakeCar(kCurve);
  f.speed = 4.0f;
  Step(1);
  const float perFrame = f.speed * static_cast<float>(kStep);
  glm::vec3 last = f.node().position();
  int frames = 1;
  // Stops while a whole frame still fits before the end, since a last step cut short there would
  // fail the even spacing. The spacing also needs a rounded route: a frame split evenly over a
  // sharp bend of 53 degrees would cover only 0.89 of its step.
  while (f.distance() + perFrame < f.length()) {
    Step(1);
    ++frames;
    const glm::vec3 now = f.node().position();
    ASSERT_NEAR(glm::distance(now, last), perFrame, perFrame * 0.01f) << "frame " << frames;
    last = now;
  }
  EXPECT_NEAR(f.distance(), f.speed * frames * kStep, 1e-3);
  EXPECT_GT(frames, 60);
}

struct EndCase {
  const char* name;
  PathEnd end;
  float expectedDistance;
  float expectedHeadingX;  // +1 faces along the route, -1 back along it
};

class PathFollowerEnd : public PathFollowerTest, public testing::WithParamInterface<EndCase> {};

TEST_P(PathFollowerEnd, TwelveUnitsOnARouteOfTen) {
  PathFollower& f = MakeCar(kStraight);
  f.endMode = GetParam().end;
  f.speed = 6.0f;
  Step(120);  // 2 s: 12 units
  EXPECT_NEAR(f.distance(), GetParam().expectedDistance, 1e-3f);
  EXPECT_NEAR(f.node().position().x, GetParam().expectedDistance, 1e-3f);
  EXPECT_NEAR(Forward(f).x, GetParam().expectedHeadingX, 1e-4f);
}

// On the route of 10, Stop cuts the 12 units to 10, Loop wraps them to 12 - 10 = 2, and PingPong
// folds them back to 10 - 2 = 8 with the car facing the way it came.
INSTANTIATE_TEST_SUITE_P(Modes, PathFollowerEnd,
                         testing::Values(EndCase{"stop", PathEnd::Stop, 10.0f, 1.0f},
                                         EndCase{"loop", PathEnd::Loop, 2.0f, 1.0f},
                                         EndCase{"pingpong", PathEnd::PingPong, 8.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HoldCase {
  const char* name;
  bool running;
  float timeScale;
  bool moves;
};

class PathFollowerHold : public PathFollowerTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(PathFollowerHold, MovesOnlyWhileRunningOnScaledTime) {
  PathFollower& f = MakeCar(kStraight, GetParam().running);
  f.startDistance = 3.0f;
  world.SetTimeScale(GetParam().timeScale);
  Step(1);
  const float first = f.node().position().x;
  // Even a held follower is put at its start distance by the first step. A running one has already
  // gone a frame beyond it, so it is not compared with 3.
  if (!GetParam().moves) {
    EXPECT_NEAR(first, 3.0f, 1e-4f) << "placed at the start distance";
  }
  Step(30);
  EXPECT_EQ(f.node().position().x > first, GetParam().moves);
  EXPECT_EQ(f.distance() > 3.0f, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFollowerHold,
                         testing::Values(HoldCase{"running", true, 1.0f, true},
                                         HoldCase{"not_running", false, 1.0f, false},
                                         HoldCase{"time_scale_0", true, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathFollowerTest, FacesAlongTheRouteAndStaysUprightOnASlope) {
  std::vector<glm::vec3> climbing = kCurve;
  for (size_t i = 0; i < climbing.size(); ++i) climbing[i].y = 1.5f * static_cast<float>(i);
  PathFollower& f = MakeCar(climbing);
  // The axis is level, so this leans the car by 0.7 rad, about 40 degrees; a follower that only
  // added a turn to the old rotation would fail the upright check.
  f.node().SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 0, 1))));  // tilted
  for (int i = 0; i < 8; ++i) {
    Step(20);
    glm::vec3 along = f.DirectionAt(f.distance());
    // Drops the climb from the direction, since the car turns with the route but does not pitch
    // with it. The limit of 0.9999 allows under one degree of error.
    along = glm::normalize(glm::vec3(along.x, 0, along.z));
    EXPECT_GT(glm::dot(Forward(f), along), 0.9999f) << "at distance " << f.distance();
    EXPECT_GT((f.node().rotation() * glm::vec3(0, 1, 0)).y, 0.9999f);
  }
}

// A car's parts ride with it under a moved and turned parent, each frame and at the turn of a
// ping-pong route, and each part's stamp tells the drawing that it moved.
TEST_F(PathFollowerTest, PartsOfTheCarFollowItEveryFrame) {
  Object& traffic = world.CreateObject("Traffic");
  traffic.node().SetPosition({100, 0, 50});
  traffic.node().SetEulerAngles({0, 30, 0});
  PathFollower& f = MakeCar({{0, 0, 0}, {1, 0, 1}});
  f.endMode = PathEnd::PingPong;
  // A third of a unit per frame on a route of about 1.41 units: the 12 frames cover 4 units and
  // turn back twice, at the far end in the fifth frame and at the start in the ninth.
  f.speed = 20.0f;
  f.object().node().SetParent(&traffic.node());
  const glm::vec3 offsets[] = {{0, 0.6f, 0}, {0.6f, 0.7f, 2.1f}};
  std::vector<Node*> parts;
  for (const glm::vec3& at : offsets) {
    Node& part = world.CreateObject("Part", &f.object()).node();
    part.SetLocalPosition(at);
    parts.push_back(&part);
  }
  uint64_t stamp = 0;
  for (int frame = 0; frame < 12; ++frame) {
    Step(1);
    const Node& car = f.node();
    for (size_t i = 0; i < parts.size(); ++i) {
      const glm::vec3 expected = car.position() + car.rotation() * offsets[i];
      EXPECT_LT(glm::distance(parts[i]->position(), expected), 1e-4f) << "frame " << frame;
    }
    EXPECT_NE(parts[1]->changeStamp(), stamp) << "frame " << frame;
    stamp = parts[1]->changeStamp();
  }
}

TEST_F(PathFollowerTest, ResumesFromTheNearestRoutePointAfterAnOutsideMove) {
  PathFollower& f = MakeCar({{0, 0, 0}, {20, 0, 0}});
  f.speed = 6.0f;
  Step(30);
  ASSERT_NEAR(f.distance(), 3.0f, 1e-3f);
  f.node().SetPosition({12, 0, 2});  // a respawn beside the road
  // Read before any further step: the reported distance is already 12, the point of the route
  // straight beside (12, 0, 2). The next frame adds 6 / 60 = 0.1 and brings the node back onto the
  // line.
  EXPECT_NEAR(f.distance(), 12.0f, 1e-3f);
  Step(1);
  EXPECT_NEAR(f.distance(), 12.1f, 1e-3f);
  EXPECT_LT(glm::distance(f.node().position(), glm::vec3(12.1f, 0, 0)), 1e-3f);
}

TEST_F(PathFollowerTest, OutsideMoveWhileStoppedIsLeftAlone) {
  PathFollower& f = MakeCar(kStraight);
  // Lets the follower place its node first. One not yet placed is put at its start distance even
  // when not running, which could overwrite the position set below.
  Step(10);
  f.SetRunning(false);
  f.node().SetPosition({4, 5, 6});
  Step(10);
  EXPECT_EQ(f.node().position(), glm::vec3(4, 5, 6));
}

struct PredictCase {
  const char* name;
  PathEnd end;
  float speed;
  float seconds;
};

class PathFollowerPredict : public PathFollowerTest,
                            public testing::WithParamInterface<PredictCase> {};

TEST_P(PathFollowerPredict, DistanceAfterAgreesWithStepping) {
  PathFollower& f = MakeCar(kCurve);
  f.endMode = GetParam().end;
  f.speed = GetParam().speed;
  f.startDistance = 4.0f;
  Step(1);
  const float predicted = f.DistanceAfter(GetParam().seconds);
  const glm::vec3 predictedPoint = f.PointAt(predicted);
  Step(static_cast<int>(GetParam().seconds * 60.0f + 0.5f));
  EXPECT_NEAR(f.distance(), predicted, 1e-3f);
  EXPECT_LT(glm::distance(f.node().position(), predictedPoint), 1e-3f);
}

// After one frame from 4, `backwards` stands at 3.95 and goes -3 * 2 = -6 to -2.05, so it must
// wrap to the length minus 2.05. `stop` asks for 45 units where straight lines between the
// waypoints add up to about 26.
INSTANTIATE_TEST_SUITE_P(Modes, PathFollowerPredict,
                         testing::Values(PredictCase{"before_the_end", PathEnd::Stop, 5.0f, 1.0f},
                                         PredictCase{"stop", PathEnd::Stop, 5.0f, 9.0f},
                                         PredictCase{"loop", PathEnd::Loop, 7.0f, 7.5f},
                                         PredictCase{"pingpong", PathEnd::PingPong, 9.0f, 5.0f},
                                         PredictCase{"backwards", PathEnd::Loop, -3.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathFollowerTest, ReportsARouteOfFewerThanTwoWaypoints) {
  PathFollower& f = MakeCar({{1, 2, 3}});
  std::vector<std::string> problems;
  f.Validate(problems);
  EXPECT_EQ(problems, std::vector<std::string>{"waypoints: needs at least 2 points, has 1"});
  Step(5);
  // The node stays at the origin, where it was created, and does not jump to the lone waypoint.
  EXPECT_EQ(f.node().position(), glm::vec3(0)) << "a broken route leaves the node alone";
}

}  // namespace
}  // namespace platform
