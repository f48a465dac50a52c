/*
 * Checks that a Hook owns what it stands for: a system or a provided service stays in the World
 * while its hook lives and goes when the hook is reset, overwritten or destroyed. The tests count
 * calls or look services up after each such change. They also cover removal in the middle of a
 * stage, and both orders of destruction between a World and its hooks.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace platform {
namespace {

struct Service {
  int id;
};

class Hooks : public ::testing::Test {
 protected:
  // The system keeps a reference to count, so the counter must outlive the last step that runs it.
  Hook Counting(Stage stage, int& count) {
    return world.AddSystem(stage, [&count](World&) { ++count; });
  }
  World world;
};

TEST_F(Hooks, SystemRunsWhileItsHookLivesAndNeverAfter) {
  int kept = 0, reset = 0, dropped = 0, replaced = 0;
  Hook keptHook = Counting(Stage::Update, kept);
  Hook resetHook = Counting(Stage::Update, reset);
  Hook replacedHook = Counting(Stage::Draw, replaced);
  { Hook droppedHook = Counting(Stage::Input, dropped); }
  world.Step(1.0 / 60);
  EXPECT_EQ(dropped, 0) << "its hook went before the frame";

  resetHook.Reset();
  Hook moved = std::move(keptHook);
  // Counts into dropped, still 0 here, so the 1 expected below comes from this new system alone.
  replacedHook = Counting(Stage::Draw, dropped);
  world.Step(1.0 / 60);
  EXPECT_EQ(kept, 2) << "moving the hook keeps the system";
  EXPECT_EQ(reset, 1);
  EXPECT_EQ(replaced, 1) << "assigning over a hook removes what it held";
  EXPECT_EQ(dropped, 1);
  EXPECT_FALSE(keptHook.attached());
  EXPECT_TRUE(moved.attached());
}

TEST_F(Hooks, SystemRemovedDuringItsStageIsNotCalledAgain) {
  std::vector<std::string> calls;
  // Declared ahead of first because the lambda resets it, and filled in below before any step can
  // run the lambda.
  Hook second;
  Hook first = world.AddSystem(Stage::Update, [&](World&) {
    calls.push_back("first");
    first.Reset();   // itself, while it runs
    second.Reset();  // a later one of the same stage
  });
  second = world.AddSystem(Stage::Update, [&](World&) { calls.push_back("second"); });
  Hook third = world.AddSystem(Stage::Update, [&](World&) { calls.push_back("third"); });
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  // Step one runs first and third, step two third alone; removing two entries in mid-stage must
  // not skip the one behind them.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(Hooks, LatestServiceStillProvidedIsTheOneFound) {
  Service base{1}, over{2}, top{3};
  Hook baseHook = world.Provide<Service>(&base);
  Hook overHook = world.Provide<Service>(&over);
  Hook topHook = world.Provide<Service>(&top);
  EXPECT_EQ(world.Find<Service>(), &top);
  // Removes the middle of three, so that taking away the top must then fall through to base and
  // not to over.
  overHook.Reset();
  EXPECT_EQ(world.Find<Service>(), &top) << "a hidden service goes without showing";
  topHook.Reset();
  EXPECT_EQ(world.Find<Service>(), &base) << "not the one removed meanwhile";
  baseHook.Reset();
  EXPECT_EQ(world.Find<Service>(), nullptr);
}

TEST(HookOutlivingWorld, IsEmptyAndResetsSafely) {
  Service service{1};
  int runs = 0;
  // Declared outside the block so that they are destroyed after the World they were attached to.
  Hook system, provided;
  {
    World world;
    system = world.AddSystem(Stage::Update, [&runs](World&) { ++runs; });
    provided = world.Provide<Service>(&service);
    world.Step(1.0 / 60);
    EXPECT_TRUE(system.attached());
  }
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(system.attached());
  EXPECT_FALSE(provided.attached());
  system.Reset();
  provided = Hook();
}

// Holds a hook of its own World, let go while the World destroys its objects.
class HookHolder : public Behaviour {
 public:
  Hook hook;
};

TEST(HookOutlivingWorld, HookHeldByAnObjectGoesWithTheWorld) {
  Service service{1};
  auto world = std::make_unique<World>();
  world->CreateObject("holder").Add<HookHolder>().hook = world->Provide<Service>(&service);
  ASSERT_EQ(world->Find<Service>(), &service);
  // Destroys the holder, and with it a hook that reaches back into the World being torn down; the
  // test passes if this completes.
  world.reset();
}

}  // namespace
}  // namespace platform
