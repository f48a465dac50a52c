/*
 * Checks that a World and its PhysicsSystem may be destroyed in either order, and that a system
 * made late takes in the volumes already there. Each test sets a trigger gate at the origin and a
 * van 5 m away, moves the van in and compares the shared log, where an unwanted later notice would
 * show as an extra entry.
 */
#include <memory>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;

// Scenes whose World and PhysicsSystem go in either order.
class PhysicsLifetime : public ::testing::Test {
 protected:
  Object& Gate(World& w) {
    Object& o = w.CreateObject("Gate");
    o.Add<Volume>().SetTrigger(true);
    o.Add<ContactRecorder>().log = &log;
    return o;
  }
  Object& Van(World& w, glm::vec3 at) {
    Object& o = w.CreateObject("Van");
    o.node().SetPosition(at);
    o.Add<Volume>();
    o.Add<ContactRecorder>().log = &log;
    return o;
  }
  // Lives in the fixture, so it outlasts the worlds made in the test bodies and the recorders'
  // pointers to it stay valid during teardown.
  std::vector<std::string> log;
};

TEST_F(PhysicsLifetime, SystemGoesBeforeTheObjects) {
  World world;
  auto physics = std::make_unique<PhysicsSystem>(world);
  Gate(world);
  Object& van = Van(world, {5, 0, 0});
  world.Step(1.0 / 60);
  van.node().SetPosition({0.5f, 0, 0});
  world.Step(1.0 / 60);
  // The contact is still open here, and its loss must log no end notice.
  physics.reset();
  EXPECT_EQ(world.Find<PhysicsSystem>(), nullptr);
  world.Step(1.0 / 60);
  van.Add<Volume>();
  world.Destroy(van);
  world.Step(1.0 / 60);
  EXPECT_THAT(log, ElementsAre("+Gate:Van", "+Van:Gate"));
}

TEST_F(PhysicsLifetime, SystemGoesAfterTheWorld) {
  auto world = std::make_unique<World>();
  auto physics = std::make_unique<PhysicsSystem>(*world);
  Gate(*world);
  Object& van = Van(*world, {5, 0, 0});
  world->Step(1.0 / 60);
  van.node().SetPosition({0.5f, 0, 0});
  world->Step(1.0 / 60);
  world.reset();
  physics.reset();
  EXPECT_THAT(log, ElementsAre("+Gate:Van", "+Van:Gate"));
}

TEST_F(PhysicsLifetime, NewSystemTakesInTheVolumesTheWorldHas) {
  World world;
  Gate(world);
  Object& van = Van(world, {5, 0, 0});
  world.Step(1.0 / 60);
  auto physics = std::make_unique<PhysicsSystem>(world);
  EXPECT_EQ(physics->volumeCount(), 2u);
  world.Step(1.0 / 60);
  van.node().SetPosition({0.5f, 0, 0});
  world.Step(1.0 / 60);
  EXPECT_THAT(log, ElementsAre("+Gate:Van", "+Van:Gate"));

  physics.reset();
  physics = std::make_unique<PhysicsSystem>(world);
  EXPECT_EQ(physics->volumeCount(), 2u);
  // The van already stands in the gate, but neither side moves, so no begin is logged and the
  // later exit has no contact to end.
  world.Step(1.0 / 60);
  van.node().SetPosition({5, 0, 0});
  world.Step(1.0 / 60);
  EXPECT_THAT(log, ElementsAre("+Gate:Van", "+Van:Gate")) << "a new system knows no old pair";
}

}  // namespace
}  // namespace platform::testing
