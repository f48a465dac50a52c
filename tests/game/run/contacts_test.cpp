/*
 * Puts the vehicle rig of run/route.json on one object after another and checks what a single
 * contact changes. Parcels go onto boxPlacement and into boxList; a gate swaps them for blocks
 * under stockPlacement and sets the isOnce latch, which leaving a delivery point clears. A
 * parcel's path changes on pickup and converted parcels are destroyed later, so the tests keep
 * references or look objects up by the new path. Delayed results are bracketed by one check before
 * they are due and one after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/control/game_manager.h"
#include "game/run/vehicle.h"
#include "platform/physics/rigid_body.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

// Where the route fixture puts its objects along z.
constexpr float kParcelA = 10, kParcelB = 20, kParcelC = 30, kGate = 40, kParcelD = 50,
                kSecondGate = 60, kCar = 70, kPoint1 = 100;

class Contacts : public RouteTest {
 protected:
  void SetUp() override { Open("run/route.json"); }
  // Finds a parcel by its path before pickup; once stacked, its path runs through
  // Rig/VehicleRig/Vehicle/BoxPlacement and this lookup no longer fits.
  platform::Object& Parcel(const char* name) { return game.At(std::string("Parcel") + name); }
};

// Difference of world positions; the anchor's rotation and scale are not taken out, so it is not a
// local position.
glm::vec3 Above(const platform::Node& anchor, const platform::Object& o) {
  return o.node().position() - anchor.position();
}

TEST_F(Contacts, PickUpTakesEachParcelOnce) {
  // Looked up before driving, because the pickup moves the parcel to another path.
  platform::Object& parcel = Parcel("A");
  DriveTo(kParcelA);
  ASSERT_EQ(vehicle().boxList.size(), 1u);
  EXPECT_EQ(parcel.tag(), "Obstacle");
  EXPECT_EQ(parcel.node().parent(), &boxPlacement());

  // Up on the stack it no longer touches the vehicle; back down it is a new contact, but no
  // longer with a "Box".
  game.Step();
  parcel.node().SetLocalPosition({0.0f, -1.0f, 0.0f});
  game.Step();
  EXPECT_EQ(vehicle().boxList.size(), 1u);
  EXPECT_FLOAT_EQ(vehicle().n, 0.3f);
  EXPECT_EQ(game.audio().CountOf("pop"), 1);
}

TEST_F(Contacts, PickUpStacksParcelsAndKeepsRisingAfterCashIn) {
  DriveTo(kParcelA);
  DriveTo(kParcelB);
  DriveTo(kParcelC);
  // Parcel i, counted from zero, sits 0.3 * i above the anchor: 0, 0.3 and 0.6.
  ExpectNear(Above(boxPlacement(), game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelA")),
             {0, 0, 0});
  ExpectNear(Above(boxPlacement(), game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelB")),
             {0, 0.3f, 0});
  ExpectNear(Above(boxPlacement(), game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelC")),
             {0, 0.6f, 0});

  // The gate empties boxList, yet the next parcel lands at 3 * 0.3 = 0.9. A height worked out from
  // the current list size would put it back at 0.
  DriveTo(kGate);
  DriveTo(kParcelD);
  ExpectNear(Above(boxPlacement(), game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelD")),
             {0, 0.9f, 0});
}

TEST_F(Contacts, PickUpRecordsBothRigsAsRespawnPoint) {
  GameManager& manager = game.Get<GameManager>("Rig/Manager");
  // The camera rig gets a position unlike the vehicle rig's, so that hitPos and camPos cannot be
  // mixed up unnoticed.
  game.At("Rig/CameraRig").node().SetPosition({1, 6, 3});
  DriveTo(kParcelB);
  ExpectNear(manager.hitPos, {0, 0, kParcelB});
  ExpectNear(manager.camPos, {1, 6, 3});
  EXPECT_EQ(game.audio().CountOf("pop"), 1);
}

TEST_F(Contacts, CashInConvertsEveryParcelOnce) {
  DriveTo(kParcelA);
  DriveTo(kParcelB);
  DriveTo(kParcelC);
  // References rather than plain pointers: the gate first deactivates the parcels and destroys
  // them later, and a reference can still be tested after that.
  const platform::Ref<platform::Object> parcels[] = {
      &game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelA"),
      &game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelB"),
      &game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelC")};

  DriveTo(kGate);
  EXPECT_EQ(game.LogCount("Checkpoint entered"), 1);
  ASSERT_EQ(stockPlacement().childCount(), 3);
  const glm::quat quarterTurn = platform::QuatFromEulerDegrees({0, 90, 0});
  for (int i = 0; i < 3; ++i) {
    const platform::Node& block = *stockPlacement().child(i);
    // Each block takes the place of the parcel it replaces.
    ExpectNear(block.position(), parcels[i]->node().position());
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(block.rotation(), quarterTurn)), 1.0f, 1e-5f);
    EXPECT_FALSE(parcels[i]->activeSelf());
  }
  EXPECT_FLOAT_EQ(vehicle().k, 1.5f);
  EXPECT_TRUE(vehicle().boxList.empty());
  EXPECT_TRUE(vehicle().isOnce);
  EXPECT_TRUE(game.At("Gate/Paid").activeSelf());
  EXPECT_FALSE(game.At("Gate/Waiting").activeSelf());
  EXPECT_FALSE(game.At("Gate/Sign").activeSelf());
  EXPECT_EQ(game.audio().CountOf("register"), 1);
  // The effect is delayed: none in the frame of the contact, one within the next 0.1 s.
  EXPECT_EQ(RootsNamed("MoneyEffect"), 0);

  game.StepSeconds(0.1);
  EXPECT_EQ(RootsNamed("MoneyEffect"), 1);
  EXPECT_TRUE(parcels[0]);
  // Now 0.55 s after the gate. The parcels were still there at 0.1 s, so they are destroyed in
  // between, and three parcels still give a single effect.
  game.StepSeconds(0.45);
  for (const auto& parcel : parcels) EXPECT_FALSE(parcel);
  EXPECT_EQ(RootsNamed("MoneyEffect"), 1);
}

TEST_F(Contacts, CashInWithoutParcelsOnlyLogs) {
  DriveTo(kGate);
  // Long enough for a delayed effect to show up, since a real cash-in spawns it within 0.1 s.
  game.StepSeconds(0.3);
  EXPECT_EQ(game.LogCount("Checkpoint entered"), 1);
  EXPECT_FALSE(vehicle().isOnce);
  EXPECT_FALSE(game.At("Gate/Paid").activeSelf());
  EXPECT_TRUE(game.At("Gate/Waiting").activeSelf());
  EXPECT_TRUE(game.At("Gate/Sign").activeSelf());
  EXPECT_EQ(stockPlacement().childCount(), 0);
  EXPECT_EQ(RootsNamed("MoneyEffect"), 0);
  EXPECT_EQ(game.audio().CountOf("register"), 0);
}

// While isOnce is set a gate does nothing, not even log, so the count stays at 1 and the new
// parcel stays listed.
TEST_F(Contacts, SecondGateWaitsUntilADeliveryPointIsLeft) {
  DriveTo(kParcelA);
  DriveTo(kGate);
  game.StepSeconds(0.6);  // the converted parcel is gone
  DriveTo(kParcelD);
  DriveTo(kSecondGate);
  EXPECT_EQ(game.LogCount("Checkpoint entered"), 1);
  EXPECT_EQ(vehicle().boxList.size(), 1u);
  EXPECT_EQ(stockPlacement().childCount(), 1);

  // Touching the delivery point leaves the latch set; it is the end of that contact that clears it
  // and lets the second gate work.
  DriveTo(kPoint1);
  EXPECT_TRUE(vehicle().isOnce);
  DriveTo(kAway);
  EXPECT_FALSE(vehicle().isOnce);
  DriveTo(kSecondGate);
  EXPECT_EQ(game.LogCount("Checkpoint entered"), 2);
  EXPECT_TRUE(vehicle().boxList.empty());
  EXPECT_EQ(stockPlacement().childCount(), 2);
}

// Ending a contact with a gate must not clear isOnce, or the next gate would cash in without a
// delivery in between.
TEST_F(Contacts, LeavingTheCashInGateKeepsTheLatch) {
  DriveTo(kParcelA);
  DriveTo(kGate);
  DriveTo(kAway);
  EXPECT_TRUE(vehicle().isOnce);
  EXPECT_EQ(game.LogCount("paper deliver"), 0);
}

// As long as a parcel is still a child of boxPlacement the operation must not release it: the body
// stays kinematic and nothing is logged.
TEST_F(Contacts, CheckingCarHitLeavesAParcelStackAlone) {
  ASSERT_TRUE(Call("Rig/VehicleRig/Vehicle", "CheckingCarHit"));  // nothing picked up yet
  DriveTo(kParcelA);
  platform::Object& parcel = game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelA");
  Call("Rig/VehicleRig/Vehicle", "CheckingCarHit");
  EXPECT_EQ(game.LogCount("car inner hit"), 0);
  EXPECT_TRUE(parcel.Get<platform::RigidBody>()->isKinematic());
  EXPECT_EQ(parcel.node().parent(), &boxPlacement());
}

TEST_F(Contacts, CheckingCarHitScattersListedParcelsOnceTheStackIsEmpty) {
  DriveTo(kParcelA);
  const platform::Ref<platform::Object> parcel =
      &game.At("Rig/VehicleRig/Vehicle/BoxPlacement/ParcelA");
  parcel->node().SetParent(nullptr, true);  // listed, but no longer on boxPlacement

  Call("Rig/VehicleRig/Vehicle", "CheckingCarHit");
  EXPECT_EQ(game.LogCount("car inner hit"), 1);
  EXPECT_FALSE(parcel->Get<platform::RigidBody>()->isKinematic());
  EXPECT_EQ(parcel->node().parent(), nullptr);
  // Scattering does not shorten boxList, so the entry outlives its object, which goes between 1.9
  // and 2.1 s after the call.
  EXPECT_EQ(vehicle().boxList.size(), 1u);
  game.StepSeconds(1.9);
  EXPECT_TRUE(parcel);
  game.StepSeconds(0.2);
  EXPECT_FALSE(parcel);

  // The destroyed entry stays listed; a later call passes over it.
  Call("Rig/VehicleRig/Vehicle", "CheckingCarHit");
  EXPECT_EQ(game.LogCount("car inner hit"), 1);
}

class CarContact : public RouteTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Does the work of Open by hand, because the Sound object has to be removed after loading but
  // before the first step.
  void SetUp() override {
    game.UseScenes({"run/route.json"});
    game.Load(0);
    if (!GetParam()) game.world().Destroy(game.At("Sound"));
    game.Step();
  }
};

TEST_P(CarContact, FailsTheLevelAfterADelayWithTheCueAtOnce) {
  const int cues = GetParam() ? 1 : 0;
  DriveTo(kCar);
  EXPECT_EQ(game.audio().CountOf("crash"), cues);
  // The two checks, at 1.55 s and 1.65 s, bracket the delay. Failing also sets the time scale to
  // 0, so a scale of 1 shows that the level is still running.
  game.StepSeconds(1.55);
  EXPECT_FALSE(game.At("HUD/FailedPanel").activeSelf());
  EXPECT_FLOAT_EQ(game.world().timeScale(), 1.0f);
  game.StepSeconds(0.1);
  EXPECT_TRUE(game.At("HUD/FailedPanel").activeSelf());
  EXPECT_FLOAT_EQ(game.world().timeScale(), 0.0f);
  EXPECT_EQ(game.audio().CountOf("fail"), cues);
  EXPECT_EQ(game.audio().CountOf("crash"), cues);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSoundManager, CarContact, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithSound" : "Silent"; });

// The matcher needs exactly these three problems in any order, so an extra report fails the test
// as a lost one does.
TEST(VehicleContent, LoadingReportsWhatTheRulesNeed) {
  const std::string vehicle = "/objects/0/components/0/";
  EXPECT_THAT(ContentProblems("run/broken_vehicle.json"),
              ::testing::UnorderedElementsAre(
                  vehicle + "stockPlacement: needs the anchor of the money stack",
                  vehicle + "moneyPoint: needs at least one template",
                  vehicle + "receiverAnmtr/0: the animator has no parameter \"happy\""));
}

}  // namespace
}  // namespace game::testing
