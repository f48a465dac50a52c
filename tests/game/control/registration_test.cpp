/*
 * Checks which objects the static instance references of six classes lead to as scenes and
 * components come and go. A snapshot taken before a scene switch is compared with one taken after
 * it. Together the tests fix two rules: a registration whose object is destroyed gives way to the
 * new scene's, and a live one is kept.
 */
#include <gtest/gtest.h>

#include "game/control/cam_follower.h"
#include "game/control/cam_parent.h"
#include "game/control/game_manager.h"
#include "game/control/multiplicator.h"
#include "game/flow/in_game_ui.h"
#include "game/run/vehicle.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

// Which objects carry the registered instances, read all at once.
struct Registered {
  // References rather than raw pointers: one turns false when its object is destroyed, so an old
  // snapshot can still be asked about after the switch.
  platform::Ref<platform::Object> vehicle, manager, hud, follower, camParent, multiplicator;
  static Registered Now() {
    auto of = [](const auto& instance) {
      // Gives an empty reference when nothing is registered, instead of following a null instance.
      return instance ? platform::Ref<platform::Object>(&instance->object())
                      : platform::Ref<platform::Object>();
    };
    return {of(Vehicle::instance),     of(GameManager::instance), of(InGameUI::instance),
            of(CamFollower::instance), of(CamParent::instance),   of(Multiplicator::instance)};
  }
};

TEST(Registration, EachNewSceneRegistersItsOwnInstancesOverTheDestroyedOnes) {
  courier::testing::GameFixture game;
  // The same file twice, so every path exists in both scenes and only the objects' identity tells
  // them apart.
  game.UseScenes({"control/drive.json", "control/drive.json"});
  game.Load(0);
  const Registered first = Registered::Now();
  EXPECT_EQ(first.vehicle.get(), &game.At("Rig/VehicleRig/Vehicle"));
  EXPECT_EQ(first.manager.get(), &game.At("Rig/Manager"));
  EXPECT_EQ(first.hud.get(), &game.At("HUD"));
  // Registered at creation although it starts disabled.
  EXPECT_EQ(first.follower.get(), &game.At("Rig/CameraRig/Camera"));
  EXPECT_EQ(first.camParent.get(), &game.At("Extras"));
  EXPECT_EQ(first.multiplicator.get(), &game.At("Extras"));

  // This only asks for the switch; the Step below carries it out.
  game.world().RequestSceneLoad(1);
  game.Step();
  const Registered second = Registered::Now();
  // Proves that the first scene's vehicle is really gone, so the checks below cannot pass on
  // leftovers.
  EXPECT_FALSE(first.vehicle);
  EXPECT_EQ(second.vehicle.get(), &game.At("Rig/VehicleRig/Vehicle"));
  EXPECT_EQ(second.manager.get(), &game.At("Rig/Manager"));
  EXPECT_EQ(second.hud.get(), &game.At("HUD"));
  EXPECT_EQ(second.follower.get(), &game.At("Rig/CameraRig/Camera"));
  EXPECT_EQ(second.camParent.get(), &game.At("Extras"));
  EXPECT_EQ(second.multiplicator.get(), &game.At("Extras"));
}

TEST(Registration, ALaterVehicleDoesNotReplaceALiveOne) {
  courier::testing::GameFixture game;
  game.UseScenes({"control/drive.json"});
  game.Load(0);
  Vehicle* registered = Vehicle::instance.get();
  platform::Object& spare = game.world().CreateObject("Spare");
  // Registration happens at creation, so the result can be read without stepping a frame.
  spare.Add<Vehicle>();
  EXPECT_EQ(Vehicle::instance.get(), registered);
}

}  // namespace
}  // namespace game
