/*
 * Steps a world at 60 frames a second and checks in which frame delayed calls, sequences and
 * delayed destruction take effect. The Timer behaviour notes every call with the frame number, so
 * expected values are delays turned into frames: 0.1 s is 6, 0.5 s is 30. Tests that destroy the
 * Timer cannot read its notes afterwards and look at the global count instead.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace platform {
namespace {

int actions = 0;  // outlives the Timers, so a call on a dead one is still counted

class Timer : public Behaviour {
 public:
  std::vector<std::string> heard;
  // Counts globally as well as in the notes, so it can be used where the object does not outlive
  // the test.
  void Ring() {
    ++actions;
    heard.push_back("ring@" + std::to_string(world().frameCount()));
  }
  void Chime() { heard.push_back("chime@" + std::to_string(world().frameCount())); }
  // Waits 30 frames, then 15 more at 1/60 s each. The count goes up between the waits, so a
  // sequence that went on after its owner was gone would be noticed.
  Sequence TwoWaits() {
    co_await WaitSeconds{0.5};
    ++actions;
    heard.push_back("first@" + std::to_string(world().frameCount()));
    co_await WaitSeconds{0.25};
    heard.push_back("second@" + std::to_string(world().frameCount()));
  }
  static ClassDef Describe() {
    // Qualified because inside the class the plain name finds this static method and not the
    // platform's function.
    return platform::Describe<Timer>("SchedulerTestTimer", "Notes the calls.")
        .Op("Ring", &Timer::Ring)
        .Op("Chime", &Timer::Chime);
  }
};

constexpr double kStep = 1.0 / 60;

class Scheduling : public ::testing::Test {
 protected:
  // Runs after the members are built, so the Timer exists before its class is registered; the
  // calls by name come later. The count is global and has to be reset for each test.
  void SetUp() override {
    Registry::Global().Add(Timer::Describe());
    actions = 0;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  World world;
  Timer& timer = world.CreateObject("timer").Add<Timer>();
};

TEST_F(Scheduling, DelayedCallRunsAfterItsScaledDelayNotBefore) {
  world.Invoke(timer, "Ring", 0.1);  // six frames of 1/60 s
  Frames(5);
  EXPECT_TRUE(timer.heard.empty());
  Frames(1);
  // The frame number has already gone up when due calls run: the sixth step notes 6.
  EXPECT_EQ(timer.heard, std::vector<std::string>{"ring@6"});
}

TEST_F(Scheduling, CallsRunInTheOrderTheyFellDue) {
  world.Invoke(timer, "Ring", 0.2);
  world.Invoke(timer, "Chime", 0.1);
  // Falls due together with the Chime above. Calls due at the same time run in the order they were
  // asked for, and both come before the earlier request with the longer delay.
  world.Invoke(timer, "Ring", 0.1);
  Frames(12);
  EXPECT_EQ(timer.heard, (std::vector<std::string>{"chime@6", "ring@6", "ring@12"}));
}

TEST_F(Scheduling, TimeScaleZeroHoldsCallsAndSequencesUntilItReturns) {
  world.Invoke(timer, "Ring", 0.1);
  world.StartSequence(timer, timer.TwoWaits());
  world.SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(timer.heard.empty());
  world.SetTimeScale(1);
  Frames(45);
  // Frozen frames still count as frames but use up none of the delay. After 120 of them the call
  // comes 6 frames later, at 126, and the sequence goes on at 120 + 30 = 150 and 150 + 15 = 165.
  EXPECT_EQ(timer.heard, (std::vector<std::string>{"ring@126", "first@150", "second@165"}));
}

TEST_F(Scheduling, SequenceOfDestroyedBehaviourStopsWithoutActing) {
  world.StartSequence(timer, timer.TwoWaits());
  Ref<Object> probe(&timer.object());
  Frames(10);
  world.Destroy(timer.object());
  // Runs well past frame 30, where the first wait would have ended.
  Frames(60);
  EXPECT_FALSE(probe);
  EXPECT_EQ(actions, 0);
}

TEST_F(Scheduling, SequenceStopsForGoodWhenItsObjectIsDeactivated) {
  world.StartSequence(timer, timer.TwoWaits());
  Frames(10);
  timer.object().SetActive(false);
  timer.object().SetActive(true);  // back before the wait ends: the sequence is gone anyway
  Frames(60);
  EXPECT_TRUE(timer.heard.empty());
}

TEST_F(Scheduling, DelayedCallToADestroyedTargetIsDropped) {
  world.Invoke(timer, "Ring", 0.1);
  world.Destroy(timer.object());
  // Passes frame 6, where the call would have been due.
  Frames(10);
  EXPECT_EQ(actions, 0);
}

TEST_F(Scheduling, DelayedDestroyWaitsScaledTime) {
  Object& parcel = world.CreateObject("parcel");
  Ref<Object> ref(&parcel);
  world.Destroy(parcel, 0.5);
  // 0.5 s is 30 frames, so the object is still there after 29 and gone after one more.
  Frames(29);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(Scheduling, CallOperationByNameReachesTheBehaviour) {
  EXPECT_TRUE(world.CallOperation(timer.object(), "Chime", {}));
  EXPECT_FALSE(world.CallOperation(timer.object(), "Missing", {}));
  // The call runs at once, before any step, hence frame 0; the unknown name returned false and
  // left no note.
  EXPECT_EQ(timer.heard, std::vector<std::string>{"chime@0"});
}

}  // namespace
}  // namespace platform
