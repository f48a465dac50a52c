#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace platform {
namespace {

std::vector<std::string> calls;

// Records every callback with its object's name; optional actions test what the frame does
// with objects made or destroyed from inside a callback.
class Probe : public Behaviour {
 public:
  bool spawnOnStart = false;
  bool destroySelfAtEndOfFrame = false;
  void OnCreated() override { calls.push_back("created " + object().name()); }
  void OnStart() override {
    calls.push_back("start " + object().name());
    if (spawnOnStart) {
      spawnOnStart = false;
      world().CreateObject("spawned").Add<Probe>();
    }
  }
  void OnUpdate() override {
    calls.push_back("update " + object().name());
    if (destroySelfAtEndOfFrame) world().DestroyAtEndOfFrame(object());
  }
};

class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  World world;
};

TEST_F(FrameOrder, CreatedBeforeAnyFirstFrameAndFirstFrameBeforeUpdate) {
  world.BeginBatch();
  world.CreateObject("a").Add<Probe>();
  world.CreateObject("b").Add<Probe>();
  EXPECT_TRUE(calls.empty()) << "a batch holds created callbacks back";
  world.EndBatch();
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"created a", "created b", "start a", "start b",
                                             "update a", "update b"}));
}

TEST_F(FrameOrder, BehaviourMadeInFirstFrameStartsInTheSameFrameButUpdatesFromTheNext) {
  world.CreateObject("a").Add<Probe>().spawnOnStart = true;
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"start a", "created spawned", "start spawned",
                                             "update a", "update spawned"}));
}

TEST_F(FrameOrder, BehaviourMadeAtThePhysicsStageStartsAndUpdatesInThatFrame) {
  world.CreateObject("a").Add<Probe>();
  bool made = false;
  auto maker = [&made](World& w) {
    if (made) return;
    made = true;
    w.CreateObject("made").Add<Probe>();
  };
  const Hook hook = world.AddSystem(Stage::Physics, maker);
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"start a", "created made", "start made", "update a",
                                             "update made"}));
}

TEST_F(FrameOrder, DisabledBehaviourGetsNoCallbacksUntilEnabled) {
  Probe& p = world.CreateObject("a").Add<Probe>();
  p.SetEnabled(false);
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_TRUE(calls.empty());
  p.SetEnabled(true);
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"start a", "update a"}));
}

TEST_F(FrameOrder, EndOfFrameDestructionKeepsTheObjectThroughTheFrame) {
  Object& a = world.CreateObject("a");
  a.Add<Probe>().destroySelfAtEndOfFrame = true;
  Ref<Object> ref(&a);
  world.Step(1.0 / 60);
  EXPECT_FALSE(ref) << "gone after the frame";
  EXPECT_EQ(calls.back(), "update a");
}

TEST_F(FrameOrder, InactiveObjectsChildrenGetNoUpdates) {
  Object& parent = world.CreateObject("parent");
  world.CreateObject("child", &parent).Add<Probe>();
  parent.SetActive(false);
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_TRUE(calls.empty());
  parent.SetActive(true);
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"start child", "update child"}));
}

TEST_F(FrameOrder, DestroyingAParentTakesItsChildren) {
  Object& parent = world.CreateObject("parent");
  Object& child = world.CreateObject("child", &parent);
  Ref<Object> c(&child);
  world.Destroy(parent);
  EXPECT_FALSE(c);
  world.Step(1.0 / 60);
  EXPECT_TRUE(world.roots().empty());
}

}  // namespace
}  // namespace platform
