/*
 * Tests how an Animator picks a state, poses child nodes from keyframes, calls events by name and
 * reports faulty content. The fixture supplies one small rig: tests set bool parameters or edit
 * the state list, step the world at 60 frames a second, then read the arm's node or the current
 * state's name. Key positions are offsets from the rest pose. Two further subjects are
 * ShareStates, which gives equal state lists one shared copy, and EulerQuat, which must match the
 * nodes' own conversion.
 */
#include "platform/motion/animator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/motion/keyframes.h"

namespace platform {
namespace {

constexpr double kStep = 1.0 / 60;
// Not zero, so that a key wrongly applied as an absolute position would give a different result
// from an offset.
const glm::vec3 kArmRest{0.5f, 1.0f, 0.0f};

// Records the frames in which animation events reach it by name.
class EventProbe : public Behaviour {
 public:
  std::vector<uint64_t> releases;
  void Release() { releases.push_back(world().frameCount()); }
  void Vanish() { world().Destroy(object()); }
  static ClassDef Describe() {
    return platform::Describe<EventProbe>("MotionTestEventProbe", "Notes the events.")
        .Op("Release", &EventProbe::Release)
        .Op("Vanish", &EventProbe::Vanish);
  }
};

AnimTrack Track(std::string node, std::vector<AnimKey> keys) {
  return {std::move(node), keys};
}

// A rider: Rider (animator) > Body > ArmR, with an idle, a driving and a throwing state.
class AnimatorTest : public testing::Test {
 protected:
  // The members below are initialised before this body runs, so rider and animator already exist
  // here. The idle state has no when and so serves as the default. Track paths start below the
  // animator's object, as in Body/ArmR.
  AnimatorTest() {
    Registry::Global().Add(EventProbe::Describe());
    Object& body = world.CreateObject("Body", &rider);
    world.CreateObject("ArmR", &body).node().SetLocalPosition(kArmRest);
    animator.parameters = {"move", "throwRight"};
    animator.states = {
        {.name = "idle", .tracks = {Track("Body", {{0.0f, {0, 0.1f, 0}}})}},
        {.name = "drive", .when = "move", .tracks = {Track("Body/ArmR", {{0.0f, {0, 1, 0}}})}},
        {.name = "throw",
         .when = "throwRight",
         .loop = false,
         .tracks = {Track("Body/ArmR", {{0.0f, {}, {}}, {1.0f, {0, 2, 0}, {0, 0, 90}}})}},
    };
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  Node& Arm() { return world.FindByPath("Rider/Body/ArmR")->node(); }

  World world;
  Object& rider = world.CreateObject("Rider");
  Animator& animator = rider.Add<Animator>();
};

struct SelectCase {
  const char* name;
  std::vector<std::string> set;
  std::string expected;
};

// WithParamInterface and not TestWithParam, because AnimatorTest already derives from
// testing::Test and a second such base would be ambiguous.
class AnimatorSelect : public AnimatorTest, public testing::WithParamInterface<SelectCase> {};

// The place in the state list decides, not the order of the SetBool calls: with both parameters
// true, throw wins either way because it stands after drive. Setting the undeclared jump leaves
// the default in place.
TEST_P(AnimatorSelect, LastStateWhoseParameterIsTrueElseTheDefault) {
  for (const std::string& p : GetParam().set) animator.SetBool(p, true);
  Step(1);
  EXPECT_EQ(animator.currentState(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, AnimatorSelect,
    testing::Values(SelectCase{"none_true", {}, "idle"}, SelectCase{"move", {"move"}, "drive"},
                    SelectCase{"move_and_throw", {"move", "throwRight"}, "throw"},
                    SelectCase{"throw_and_move", {"throwRight", "move"}, "throw"},
                    SelectCase{"undeclared_only", {"jump"}, "idle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, NoStateWhenNoneIsSelectedAndThereIsNoDefault) {
  animator.states.erase(animator.states.begin());
  Step(1);
  EXPECT_EQ(animator.currentState(), "");
  animator.SetBool("move", true);
  Step(1);
  EXPECT_EQ(animator.currentState(), "drive");
}

// One moment of the throw state, whose keys run from no offset at 0 s to 2 up and 90 degrees at 1
// s. Frames divided by 60 give the time: 15 frames are 0.25 s, so 2 * 0.25 = 0.5 and 90 * 0.25 =
// 22.5. At 90 frames, or 1.5 s, the state holds its last key, or with loop wraps to 0.5 s and
// gives 1 and 45.
struct KeyCase {
  const char* name;
  bool loop;
  int frames;
  float offsetY;  // above the rest position
  float angleZ;   // degrees
};

class AnimatorKeys : public AnimatorTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(AnimatorKeys, MoveTheChildNodeFromItsRestPose) {
  animator.states[2].loop = GetParam().loop;
  animator.SetBool("throwRight", true);
  Step(GetParam().frames);
  const glm::vec3 expected = kArmRest + glm::vec3(0, GetParam().offsetY, 0);
  EXPECT_LT(glm::distance(Arm().localPosition(), expected), 1e-4f);
  const glm::quat expectedRotation =
      glm::angleAxis(glm::radians(GetParam().angleZ), glm::vec3(0, 0, 1));
  // A quaternion and its negative stand for the same rotation, hence the absolute value. The bound
  // allows a difference of about half a degree.
  EXPECT_GT(std::abs(glm::dot(Arm().localRotation(), expectedRotation)), 0.99999f);
}

INSTANTIATE_TEST_SUITE_P(Times, AnimatorKeys,
                         testing::Values(KeyCase{"quarter", false, 15, 0.5f, 22.5f},
                                         KeyCase{"half", false, 30, 1.0f, 45.0f},
                                         KeyCase{"held_after_the_end", false, 90, 2.0f, 90.0f},
                                         KeyCase{"looped_round", true, 90, 1.0f, 45.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, StateChangeBlendsFromTheCurrentPoseThenLeavesUnanimatedNodesAlone) {
  Step(1);
  ASSERT_EQ(Arm().localPosition(), kArmRest);
  animator.SetBool("move", true);
  Step(1);
  const float y = Arm().localPosition().y;
  EXPECT_GT(y, kArmRest.y);
  EXPECT_LT(y, kArmRest.y + 1.0f) << "blends rather than jumps";
  Step(9);  // 10 frames: past the blend time
  EXPECT_FLOAT_EQ(Arm().localPosition().y, kArmRest.y + 1.0f);

  animator.SetBool("move", false);  // idle does not animate the arm: it goes back to rest
  Step(10);
  EXPECT_LT(glm::distance(Arm().localPosition(), kArmRest), 1e-5f);
  // The blend back is over by now and idle has no track for the arm, so a position set by hand
  // must stay. An animator that kept writing the rest pose would undo it.
  Arm().SetLocalPosition({7, 7, 7});
  Step(2);
  EXPECT_EQ(Arm().localPosition(), glm::vec3(7, 7, 7));
}

TEST_F(AnimatorTest, PoseHoldsAtTimeScaleZero) {
  animator.SetBool("throwRight", true);
  Step(15);
  const glm::vec3 held = Arm().localPosition();
  world.SetTimeScale(0.0f);
  Step(30);
  EXPECT_EQ(Arm().localPosition(), held);
}

TEST_F(AnimatorTest, EventsCallTheOperationByNameWhenTheStateTimePassesThem) {
  EventProbe& probe = rider.Add<EventProbe>();
  // 0.26 s falls inside frame 16 (0.250 to 0.267 s), away from frame boundaries.
  animator.states[0].events = {{0.26f, "Release"}};
  // 150 frames are 2.5 s and the idle state loops each second, so the event comes due at 0.26,
  // 1.26 and 2.26 s, with sixty frames from one call to the next.
  Step(150);
  EXPECT_EQ(probe.releases, (std::vector<uint64_t>{16, 76, 136})) << "once every looped second";
}

TEST_F(AnimatorTest, EventThatDestroysTheObjectEndsTheFrameSafely) {
  EventProbe& probe = rider.Add<EventProbe>();
  // All three events fall due in the same frame, so Vanish destroys the animator's own object with
  // one event still to go.
  animator.states[0].events = {{0.1f, "Release"}, {0.1f, "Vanish"}, {0.1f, "Release"}};
  Ref<EventProbe> alive(&probe);
  Step(10);
  EXPECT_FALSE(alive);
  EXPECT_EQ(world.FindByPath("Rider"), nullptr);
  Step(2);
}

// Keys turned into rotations spare the zero angles, and must turn exactly as nodes do.
TEST(EulerQuat, IsQuatFromEulerDegreesToTheBit) {
  // Both signs of zero and a value very close to it are in the list, since a shortcut for zero
  // angles could go wrong there. The check compares bytes because == would let 0 and -0 pass as
  // equal.
  const float angles[] = {0.0f, -0.0f, 1e-30f, -35.0f, 90.0f, -165.0f, 180.0f, 359.9f, 720.0f};
  for (const float x : angles) {
    for (const float y : angles) {
      for (const float z : angles) {
        const glm::quat a = EulerQuat({x, y, z}), b = QuatFromEulerDegrees({x, y, z});
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x << " " << y << " " << z;
      }
    }
  }
}

// Animators with equal states play one shared copy, each with its own parameters and clock.
TEST_F(AnimatorTest, EqualStatesAreSharedAndEachAnimatorKeepsItsOwnPlay) {
  Object& other = world.CreateObject("Other");
  Object& body = world.CreateObject("Body", &other);
  Node& otherArm = world.CreateObject("ArmR", &body).node();
  otherArm.SetLocalPosition(kArmRest);
  Animator& second = other.Add<Animator>();
  second.parameters = animator.parameters;
  second.states = animator.states;
  // The two lists are separate but equal, and both calls must return the same copy.
  EXPECT_EQ(ShareStates(animator.states), ShareStates(second.states));
  animator.SetBool("move", true);
  Step(20);
  EXPECT_EQ(animator.currentState(), "drive");
  EXPECT_EQ(second.currentState(), "idle");
  EXPECT_FLOAT_EQ(Arm().localPosition().y, kArmRest.y + 1.0f);
  EXPECT_EQ(otherArm.localPosition(), kArmRest);
}

// Lists that differ anywhere, down to the sign of a zero, are not shared.
TEST_F(AnimatorTest, StatesThatDifferInAnyBitAreNotShared) {
  // Each entry alters one thing in a fresh copy of the fixture's states. The -0.0f replaces a 0
  // that == would call equal, so sharing has to tell lists apart by their bits.
  const std::vector<std::function<void(std::vector<AnimState>&)>> changes = {
      [](auto& s) { s[0].name = "rest"; },
      [](auto& s) { s[1].when = "throwRight"; },
      [](auto& s) { s[2].loop = true; },
      [](auto& s) { s[2].duration = 2.0f; },
      [](auto& s) { s[1].tracks[0].node = "Body"; },
      [](auto& s) { s[2].tracks[0].keys[0].rotation.x = -0.0f; },
      [](auto& s) { s[2].tracks[0].keys.pop_back(); },
      [](auto& s) {
        s[0].events.push_back({0.5f, "Release"});
      },
      [](auto& s) { s.pop_back(); },
  };
  const SharedStates original = ShareStates(animator.states);
  for (size_t i = 0; i < changes.size(); ++i) {
    std::vector<AnimState> changed = animator.states;
    changes[i](changed);
    const SharedStates shared = ShareStates(changed);
    EXPECT_NE(shared, original) << "change " << i;
    EXPECT_EQ(shared, ShareStates(changed)) << "change " << i;
  }
  EXPECT_EQ(ShareStates(animator.states), original);
}

struct CheckCase {
  const char* name;
  std::function<void(Animator&)> spoil;
  std::vector<std::string> expected;
};

class AnimatorCheck : public AnimatorTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(AnimatorCheck, ReportsContentFaultsWithTheirFieldPath) {
  rider.Add<EventProbe>();
  // A valid event, since the probe has Release and 0.5 s lies within the state. The case named
  // none shows that this start has no faults, so what another case reports comes from its own
  // spoil.
  animator.states[2].events = {{0.5f, "Release"}};
  GetParam().spoil(animator);
  EXPECT_EQ(CheckAnimator(animator), GetParam().expected);
}

// Numbers in the field paths count from 0, so states/1 is drive and states/2 is throw. The event
// case puts 1.5 s into a state that lasts 1 s, and the key case moves the second key to -1 s,
// before the first at 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimatorCheck,
    testing::Values(CheckCase{"none", [](Animator&) {}, {}},
                    CheckCase{"unknown_parameter",
                              [](Animator& a) { a.states[1].when = "jump"; },
                              {"states/1/when: no parameter named \"jump\""}},
                    CheckCase{"unknown_child",
                              [](Animator& a) { a.states[0].tracks[0].node = "ArmX"; },
                              {"states/0/tracks/0/node: no child \"ArmX\""}},
                    CheckCase{"unknown_grandchild",
                              [](Animator& a) { a.states[2].tracks[0].node = "Body/ArmX"; },
                              {"states/2/tracks/0/node: no child \"ArmX\" under \"Body\""}},
                    CheckCase{"keys_out_of_order",
                              [](Animator& a) { a.states[2].tracks[0].keys[1].t = -1.0f; },
                              {"states/2/tracks/0/keys/1/t: earlier than the key before it"}},
                    CheckCase{
                        "unknown_operation",
                        [](Animator& a) { a.states[2].events[0].op = "Relase"; },
                        {"states/2/events/0/op: no operation \"Relase\" on the animator's object"}},
                    CheckCase{"event_after_the_end",
                              [](Animator& a) { a.states[2].events[0].t = 1.5f; },
                              {"states/2/events/0/t: outside the state's 0 to 1 seconds"}},
                    CheckCase{"zero_duration",
                              [](Animator& a) { a.states[0].duration = 0.0f; },
                              {"states/0/duration: must be more than 0 seconds"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
