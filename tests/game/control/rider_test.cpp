/*
 * Checks when a rider's body parts change from held to limp, and what the content check reports
 * for a broken scene. A rider's contact with a car makes the registered Character limp about a
 * second later, whichever rider was touched. MoveTo teleports an object and steps one frame so
 * that the contact is noticed, and StepSeconds then lets the delay pass. The last test only reads
 * the problems found in a scene file.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/control/character.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

class Riders : public RouteTest {
 protected:
  void SetUp() override { Open("control/riders.json"); }
  // Every body part of the rider kinematic with a trigger volume (true), or all limp (false);
  // a mix fails the test.
  bool Held(const std::string& rider) {
    int held = 0;
    for (const char* part : {"Body", "Head"}) {
      platform::Object& o = game.At(rider + "/" + part);
      const bool kinematic = o.Get<platform::RigidBody>()->isKinematic();
      EXPECT_EQ(kinematic, o.Get<platform::Volume>()->isTrigger()) << rider << "/" << part;
      held += kinematic ? 1 : 0;
    }
    // A count of 1 means one part is held and the other limp; false is then returned, but the test
    // has already failed.
    EXPECT_TRUE(held == 0 || held == 2) << rider;
    return held == 2;
  }
  void MoveTo(const char* object, glm::vec3 position) {
    game.At(object).node().SetPosition(position);
    game.Step();
  }
};

TEST_F(Riders, RagdollIsHeldFromTheFirstFrame) {
  EXPECT_TRUE(Held("RiderA"));
  EXPECT_TRUE(Held("RiderB"));
}

TEST_F(Riders, TwoRidersTouchingACarLimpOnlyTheRegisteredRiderASecondLater) {
  // The expectations below name RiderA as the one to go limp, which only makes sense while it is
  // the registered instance.
  ASSERT_EQ(Character::instance.get(), &game.Get<Character>("RiderA"));
  MoveTo("Car", {10, 0, 1.5f});  // across both riders
  // With the frame stepped in MoveTo this is 55 frames after the move, and the next wait makes it
  // 67, so the delay of about 60 lies between the two checks.
  game.StepSeconds(0.9);
  EXPECT_TRUE(Held("RiderA"));
  game.StepSeconds(0.2);
  EXPECT_FALSE(Held("RiderA"));
  EXPECT_TRUE(Held("RiderB"));
  // Another second shows that the limp state lasts and that the other rider's contact does not
  // undo it.
  game.StepSeconds(1.0);
  EXPECT_FALSE(Held("RiderA"));
}

TEST_F(Riders, OnlyACarMakesARiderLimp) {
  MoveTo("Crate", {10, 0, 0});
  // Waits well past the delay, so that a late reaction would show too.
  game.StepSeconds(1.5);
  EXPECT_TRUE(Held("RiderA"));
}

TEST_F(Riders, ARiderTouchingACarAloneStillLimpsTheRegisteredOne) {
  MoveTo("Car", {10, 0, 4.5f});  // RiderB only
  game.StepSeconds(1.1);
  EXPECT_FALSE(Held("RiderA"));
  EXPECT_TRUE(Held("RiderB"));
}

TEST_F(Riders, AnEmptyRagdollIgnoresBothOperations) {
  EXPECT_TRUE(Call("Empty", "ActiveRagDoll"));
  EXPECT_TRUE(Call("Empty", "DeactiveRagDoll"));
  // Confirms that the list really is empty, without which the two calls would prove nothing.
  EXPECT_TRUE(game.Get<Character>("Empty").ragDoll.empty());
}

TEST(ControlContent, LoadingReportsWhatTheDriveAndTheRagdollNeed) {
  // Problems are addressed by object index, component index, field and, for lists, entry.
  const std::string manager = "/objects/0/components/0/";
  // The match is complete in any order, so an extra problem fails too. ANIMATOR/3 is the fourth
  // entry: the entries are checked even though the list is too short.
  EXPECT_THAT(ContentProblems("control/broken_manager.json"),
              ::testing::UnorderedElementsAre(
                  manager + "ANIMATOR: needs at least 6 animators, has 4",
                  manager + "ANIMATOR/3: the animator has no parameter \"throwRight\"",
                  manager + "vehicleParent: \"Manager\" has no PathFollower",
                  manager + "cameraParent: needs the rig node",
                  "/objects/5/components/0/ragDoll/0: \"Rider/Arm\" has no Volume"));
}

}  // namespace
}  // namespace game::testing
