// Characters that no camera sees keep their clock and events but write their bones only when
// seen or read; what they show then must be what writing every frame would have left.
#include "platform/motion/animator_culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/node_watch.h"
#include "platform/core/world.h"
#include "platform/media/camera.h"
#include "platform/media/drawn_reach.h"
#include "platform/media/mesh_renderer.h"
#include "platform/motion/animator.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/volume.h"

namespace platform {
namespace {

constexpr double kStep = 1.0 / 60;
const glm::vec3 kCharacters{0.0f, 0.0f, 500.0f};  // 500 m from the camera's start

// Notes the frames in which an event reaches it.
class CullingProbe : public Behaviour {
 public:
  std::vector<uint64_t> calls;
  void Wave() { calls.push_back(world().frameCount()); }
  static ClassDef Describe() {
    return platform::Describe<CullingProbe>("CullingTestProbe", "Notes the events.")
        .Op("Wave", &CullingProbe::Wave);
  }
};

// Moves the camera to the characters from inside the frame, after their animators ran.
class LateCut : public Behaviour {
 public:
  Object* camera = nullptr;
  bool armed = false;
  void OnUpdate() override {
    if (!armed) return;
    armed = false;
    camera->node().SetPosition(kCharacters + glm::vec3(0.0f, 2.0f, 10.0f));
  }
};

AnimTrack Track(std::string node, std::vector<AnimKey> keys) {
  return {std::move(node), std::move(keys)};
}

// An idle that swings the arm about two axes and bobs the body; a wave, not looping, that
// lifts the arm only (so the body blends back to rest), with an event.
std::vector<AnimState> States() {
  return {
      {.name = "idle",
       .duration = 1.3f,
       .tracks = {Track("Body", {{0.0f, {}, {}}, {0.7f, {0, 0.2f, 0}, {0, 20, 0}}, {1.3f}}),
                  Track("Body/Arm", {{0.0f, {}, {-30, 0, 10}}, {0.9f, {}, {-80, 0, -25}}})},
       .events = {{0.5f, "Wave"}}},
      {.name = "wave",
       .when = "wave",
       .loop = false,
       .duration = 0.8f,
       .tracks = {Track("Body/Arm", {{0.0f, {0.1f, 0, 0}, {-150, 5, 0}}, {0.8f}})},
       .events = {{0.4f, "Wave"}}},
  };
}

// The same states without events: nothing but the clock moves them unseen.
std::vector<AnimState> QuietStates() {
  std::vector<AnimState> states = States();
  for (AnimState& s : states) s.events.clear();
  return states;
}

// The root > Body > Arm > Hand, meshes on the body, the arm and the hand.
Animator& MakeCharacter(World& world, const char* name, bool always,
                        std::vector<AnimState> states = States()) {
  Object& root = world.CreateObject(name);
  root.node().SetPosition(kCharacters);
  Object& body = world.CreateObject("Body", &root);
  body.node().SetLocalPosition({0.0f, 1.0f, 0.0f});
  body.Add<MeshRenderer>().size = {0.4f, 0.7f, 0.3f};
  Object& arm = world.CreateObject("Arm", &body);
  arm.node().SetLocalPosition({0.3f, 0.3f, 0.0f});
  arm.Add<MeshRenderer>().offset = {0.0f, -0.2f, 0.0f};
  world.CreateObject("Hand", &arm).node().SetLocalPosition({0.0f, -0.45f, 0.0f});
  root.Add<CullingProbe>();
  Animator& a = root.Add<Animator>();
  a.parameters = {"wave"};
  a.states = std::move(states);
  a.alwaysAnimate = always;
  return a;
}

// Local pose and world matrix of each of a character's nodes, as bytes.
std::string Bytes(const World& world, const std::string& root) {
  std::string out;
  for (const char* path : {"/Body", "/Body/Arm", "/Body/Arm/Hand"}) {
    const Node& n = world.FindByPath(root + path)->node();
    const glm::vec3 p = n.localPosition();
    const glm::quat r = n.localRotation();
    out.append(reinterpret_cast<const char*>(&p), sizeof p);
    out.append(reinterpret_cast<const char*>(&r), sizeof r);
    out.append(reinterpret_cast<const char*>(&n.worldMatrix()), sizeof(glm::mat4));
  }
  return out;
}

// Two equal characters in one place, one written every frame: the culled one must match it.
class AnimatorCullingTest : public testing::Test {
 protected:
  explicit AnimatorCullingTest(std::vector<AnimState> states = States())
      : culled(MakeCharacter(world, "Culled", false, states)),
        always(MakeCharacter(world, "Always", true, states)) {
    Registry::Global().Add(CullingProbe::Describe());
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  void SetWave(bool on) {
    culled.SetBool("wave", on);
    always.SetBool("wave", on);
  }
  // What shows the characters, the same for culled and sleeping ones.
  void CutToThem() {
    cameraObject.node().SetPosition(kCharacters + glm::vec3(0.0f, 2.0f, 10.0f));
    Step(1);
  }
  void CutAfterTheUpdates() {
    lateCut.armed = true;
    Step(1);
  }
  void MoveThemIntoView() {
    for (Animator* a : {&culled, &always}) a->node().SetPosition({0.0f, 0.0f, -20.0f});
    Step(1);
  }
  void Deactivate() {
    culled.object().SetActive(false);
    always.object().SetActive(false);
  }
  std::string CulledBytes() const { return Bytes(world, culled.object().path()); }
  std::string AlwaysBytes() const { return Bytes(world, always.object().path()); }

  World world;
  AnimatorCulling culling{world, CameraReaches, DrawnReach};
  Object& cameraObject = world.CreateObject("Camera");
  Camera& camera = [&]() -> Camera& {
    Camera& c = cameraObject.Add<Camera>();
    c.far = 50.0f;
    return c;
  }();
  Animator& culled;
  Animator& always;
  LateCut& lateCut = [&]() -> LateCut& {
    LateCut& l = world.CreateObject("Director").Add<LateCut>();
    l.camera = &cameraObject;
    return l;
  }();
};

enum class Reveal { CutBeforeTheFrame, CutAfterTheUpdates, WalkIntoView, Dump, Pause };

struct RevealCase {
  const char* name;
  int idleFrames;  // unseen, before the wave starts
  int waveFrames;  // unseen, after (blend 9 frames, state 48)
  bool backToIdle;
  int afterFrames;  // unseen, after going back to idle
  Reveal reveal;
};

class AnimatorCullingReveal : public AnimatorCullingTest,
                              public testing::WithParamInterface<RevealCase> {};

TEST_P(AnimatorCullingReveal, ShowsTheExactPoseItWouldHaveHad) {
  const RevealCase& c = GetParam();
  Step(c.idleFrames);
  SetWave(true);
  Step(c.waveFrames);
  if (c.backToIdle) {
    SetWave(false);
    Step(c.afterFrames);
  }
  ASSERT_TRUE(culled.culled());
  ASSERT_FALSE(always.culled());
  ASSERT_EQ(culling.culledCount(), 1u);
  ASSERT_NE(CulledBytes(), AlwaysBytes()) << "unseen, the bones wait";
  switch (c.reveal) {
    case Reveal::CutBeforeTheFrame:
      CutToThem();
      break;
    case Reveal::CutAfterTheUpdates:
      CutAfterTheUpdates();
      break;
    case Reveal::WalkIntoView:
      MoveThemIntoView();
      break;
    case Reveal::Dump:
      BringPosesUpToDate(world);
      break;
    case Reveal::Pause:
      Deactivate();
      break;
  }
  EXPECT_EQ(CulledBytes(), AlwaysBytes());
  // Seen, it stays equal frame by frame, through a state change too.
  if (c.reveal != Reveal::Dump && c.reveal != Reveal::Pause) {
    SetWave(!culled.GetBool("wave"));
    for (int i = 0; i < 12; ++i) {
      Step(1);
      ASSERT_EQ(CulledBytes(), AlwaysBytes()) << "frame " << i << " after coming into view";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Unseen, AnimatorCullingReveal,
    testing::Values(
        RevealCase{"idle_only", 37, 0, false, 0, Reveal::CutBeforeTheFrame},
        RevealCase{"in_the_blend", 20, 4, false, 0, Reveal::CutBeforeTheFrame},
        RevealCase{"wave_held_at_its_end", 20, 70, false, 0, Reveal::CutAfterTheUpdates},
        RevealCase{"blended_back_to_idle", 11, 30, true, 25, Reveal::CutAfterTheUpdates},
        RevealCase{"back_in_the_blend", 11, 30, true, 3, Reveal::CutBeforeTheFrame},
        RevealCase{"walks_into_view", 20, 6, false, 0, Reveal::WalkIntoView},
        RevealCase{"read_by_a_dump", 11, 30, true, 25, Reveal::Dump},
        RevealCase{"paused", 20, 5, false, 0, Reveal::Pause}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorCullingTest, EventsFireOnTheSameFramesUnseen) {
  Step(150);
  SetWave(true);
  Step(60);
  const auto& unseen = culled.object().Get<CullingProbe>()->calls;
  EXPECT_EQ(culling.culledCount(), 1u);
  EXPECT_EQ(unseen.size(), 3u) << "two idle rounds and the wave";
  EXPECT_EQ(unseen, always.object().Get<CullingProbe>()->calls);
}

TEST_F(AnimatorCullingTest, CameraNearByKeepsItPosedEveryFrame) {
  cameraObject.node().SetPosition(kCharacters + glm::vec3(0.0f, 0.0f, 40.0f));
  for (int i = 0; i < 30; ++i) {
    Step(1);
    ASSERT_EQ(culling.culledCount(), 0u);
    ASSERT_EQ(CulledBytes(), AlwaysBytes());
  }
  camera.SetEnabled(false);  // no camera: nothing is seen
  Step(1);
  EXPECT_EQ(culling.culledCount(), 1u);
}

// A character is seen by the farthest its meshes can reach, moved and turned by its states.
TEST_F(AnimatorCullingTest, ALongMeshOnAHandIsSeenFromAfar) {
  Animator& tall = MakeCharacter(world, "Tall", false);
  world.FindByPath("Tall/Body/Arm/Hand")->Add<MeshRenderer>().size = {0.1f, 0.1f, 900.0f};
  Step(1);  // a reach of 540 m, 500 m away
  ASSERT_TRUE(tall.culled());
  EXPECT_EQ(culling.culledCount(), 1u) << "only the short one waits";
  tall.node().SetPosition(kCharacters + glm::vec3(0.0f, 0.0f, 250.0f));
  Step(1);
  EXPECT_EQ(culling.culledCount(), 2u) << "750 m away, out of reach";
}

// Bones holding anything but drawn meshes are written every frame: a volume, a behaviour or a
// script's own component may read them.
// The picture's corners lie further than the far plane's distance: a character near a side of
// a wide picture, deep in the view, is drawn and so posed.
TEST_F(AnimatorCullingTest, ACharacterInTheFarCornersOfAWidePictureIsPosed) {
  camera.far = 320.0f;
  camera.fieldOfView = 55.0f;
  const float depth = 300.0f;
  for (const float aspect : {16.0f / 9.0f, 2.4f}) {
    const float x = 0.9f * depth * std::tan(glm::radians(camera.fieldOfView / 2.0f)) * aspect;
    for (Animator* a : {&culled, &always}) a->node().SetPosition({x, 0.0f, -depth});
    Step(3);
    const glm::vec4 clip =
        camera.ProjectionMatrix(aspect) * camera.ViewMatrix() * glm::vec4(x, 1.0f, -depth, 1.0f);
    ASSERT_LT(std::abs(clip.x / clip.w), 1.0f) << "the case must stand in the picture";
    ASSERT_LT(clip.z / clip.w, 1.0f) << "the case must stand in the picture";
    EXPECT_EQ(culling.culledCount(), 0u) << aspect;
    EXPECT_EQ(CulledBytes(), AlwaysBytes()) << aspect;
  }
}

TEST_F(AnimatorCullingTest, ABoneHoldingAReaderIsNeverCulled) {
  Object& root = world.CreateObject("Rider");
  Object& body = world.CreateObject("Body", &root);
  world.CreateObject("Arm", &body).Add<CullingProbe>();
  Animator& reader = root.Add<Animator>();
  reader.parameters = {"wave"};
  reader.states = States();
  Step(1);
  EXPECT_TRUE(culled.culled());
  EXPECT_FALSE(reader.culled());
  const uint64_t before = world.FindByPath("Rider/Body/Arm")->node().changeStamp();
  Step(1);
  EXPECT_NE(world.FindByPath("Rider/Body/Arm")->node().changeStamp(), before);
}

// Two scenes, the second empty: what is kept across the load goes on.
class EmptySecondScene : public SceneHost {
 public:
  int sceneCount() const override { return 2; }
  std::string sceneName(int i) const override { return i == 0 ? "first" : "second"; }
  int FindScene(std::string_view) const override { return -1; }
  void Build(World&, int) override {}
};

// Moves both characters into view from inside the frame, before or after their turns.
class LateMove : public Behaviour {
 public:
  std::vector<Object*> characters;
  bool armed = false;
  void OnUpdate() override {
    if (!armed) return;
    armed = false;
    for (Object* c : characters) c->node().SetPosition({0.0f, 0.0f, -20.0f});
  }
};

enum class Wake {
  CameraWalksIn,
  Cut,
  CutAfterTheUpdates,
  SetBool,
  AnchorMoved,
  ParentMovedBeforeTheirTurns,
  MovedAfterTheirTurns,
  Dump,
  Deactivated,
  SceneSwitch,
  WatchedByAnother
};

struct SleepCase {
  const char* name;
  std::vector<double> steps;  // the frames' lengths while it sleeps, repeated
  int frames;                 // asleep
  float timeScale;            // while asleep
  Wake wake;
};

// Characters whose states have no events: unseen, the culled one sleeps out of the pass.
class AnimatorSleep : public AnimatorCullingTest, public testing::WithParamInterface<SleepCase> {
 protected:
  AnimatorSleep() : AnimatorCullingTest(QuietStates()) {}
  void StepAsleep(const SleepCase& c) {
    world.SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) {
      world.Step(c.steps[static_cast<size_t>(i) % c.steps.size()]);
      ASSERT_EQ(culling.sleepingCount(), 1u) << "frame " << i;
    }
    world.SetTimeScale(1.0f);
  }
  // Whatever wakes it, bringing the bones up to date after it and the one posed every frame.
  void Reveal(Wake wake);
  Object& parent = world.CreateObject("Parent");
  LateMove& early = world.CreateObject("Early").Add<LateMove>();
  LateMove& late = world.CreateObject("Late").Add<LateMove>();
};

void AnimatorSleep::Reveal(Wake wake) {
  switch (wake) {
    case Wake::CameraWalksIn:
      for (int i = 1; i <= 60; ++i) {
        cameraObject.node().SetPosition(kCharacters * (static_cast<float>(i) / 60.0f));
        Step(1);
        ASSERT_EQ(CulledBytes() == AlwaysBytes(), culling.culledCount() == 0) << "step " << i;
      }
      break;
    case Wake::Cut:
      CutToThem();
      break;
    case Wake::CutAfterTheUpdates:
      CutAfterTheUpdates();
      break;
    case Wake::SetBool:
      SetWave(true);
      Step(1);
      ASSERT_EQ(culling.sleepingCount(), 0u) << "blending";
      BringPosesUpToDate(world);
      break;
    case Wake::AnchorMoved:
      MoveThemIntoView();
      break;
    case Wake::ParentMovedBeforeTheirTurns:
      parent.node().SetPosition({0.0f, 0.0f, -520.0f});  // brings them to 20 m of the camera
      Step(1);
      break;
    case Wake::MovedAfterTheirTurns:
      late.armed = true;
      Step(1);
      break;
    case Wake::Dump:
      BringPosesUpToDate(world);
      break;
    case Wake::Deactivated:
      Deactivate();
      break;
    case Wake::SceneSwitch:
      world.RequestSceneLoad(1);
      Step(3);
      ASSERT_EQ(world.activeSceneIndex(), 1);
      CutToThem();
      break;
    case Wake::WatchedByAnother: {
      // The bone the culling watches for moves of the character, taken by another watch.
      Node& body = world.FindByPath(culled.object().path() + "/Body")->node();
      NodeWatch other;
      other.Add(body);
      Step(5);
      EXPECT_EQ(culling.sleepingCount(), 0u) << "its bone cannot be watched";
      BringPosesUpToDate(world);
      other.Remove(body);
      break;
    }
  }
}

TEST_P(AnimatorSleep, WakesWithThePoseItWouldHaveHad) {
  const SleepCase& c = GetParam();
  EmptySecondScene scenes;
  world.SetSceneHost(&scenes);
  for (Object* o : {&cameraObject, &culled.object(), &always.object(), &parent})
    o->SetKeptAcrossLoads();
  for (Animator* a : {&culled, &always}) a->node().SetParent(&parent.node());
  for (Object* o : {&early.object(), &late.object()}) o->SetKeptAcrossLoads();
  late.characters = early.characters = {&culled.object(), &always.object()};
  Step(25);  // into idle's second round
  ASSERT_EQ(culling.sleepingCount(), 1u);
  StepAsleep(c);
  if (HasFatalFailure()) return;
  BringPosesUpToDate(world);
  ASSERT_EQ(culling.sleepingCount(), 1u) << "read, it sleeps on";
  ASSERT_EQ(CulledBytes(), AlwaysBytes());
  StepAsleep(c);
  if (HasFatalFailure()) return;
  ASSERT_EQ(culling.culledCount(), 1u) << "its bones wait";
  if (c.timeScale > 0.0f) {
    ASSERT_NE(CulledBytes(), AlwaysBytes()) << "unseen, the bones wait";
  }
  Reveal(c.wake);
  if (HasFatalFailure()) return;
  EXPECT_EQ(CulledBytes(), AlwaysBytes());
  if (c.wake == Wake::Deactivated) return;
  // Awake, it stays equal frame by frame, through a state change too.
  SetWave(!culled.GetBool("wave"));
  BringPosesUpToDate(world);
  for (int i = 0; i < 70; ++i) {
    Step(1);
    BringPosesUpToDate(world);
    ASSERT_EQ(CulledBytes(), AlwaysBytes()) << "frame " << i << " after waking";
  }
}

const std::vector<double> kUneven{1.0 / 60, 1.0 / 30, 0.0213, 1.0 / 144, 0.05};

INSTANTIATE_TEST_SUITE_P(
    Asleep, AnimatorSleep,
    testing::Values(SleepCase{"camera_walks_in", kUneven, 47, 1.0f, Wake::CameraWalksIn},
                    SleepCase{"cut", kUneven, 101, 1.0f, Wake::Cut},
                    SleepCase{"cut_after_the_updates", kUneven, 33, 1.0f, Wake::CutAfterTheUpdates},
                    SleepCase{"set_bool", kUneven, 58, 1.0f, Wake::SetBool},
                    SleepCase{"anchor_moved", kUneven, 71, 1.0f, Wake::AnchorMoved},
                    SleepCase{"parent_moved", kUneven, 40, 1.0f, Wake::ParentMovedBeforeTheirTurns},
                    SleepCase{"moved_after_turns", kUneven, 40, 1.0f, Wake::MovedAfterTheirTurns},
                    SleepCase{"dump", kUneven, 77, 1.0f, Wake::Dump},
                    SleepCase{"long_sleep", kUneven, 2100, 1.0f, Wake::Cut},
                    SleepCase{"deactivated", kUneven, 19, 1.0f, Wake::Deactivated},
                    SleepCase{"paused_game", kUneven, 30, 0.0f, Wake::Cut},
                    SleepCase{"slowed_game", kUneven, 30, 0.37f, Wake::Dump},
                    SleepCase{"scene_switch", kUneven, 45, 1.0f, Wake::SceneSwitch},
                    SleepCase{"watched_by_another", kUneven, 20, 1.0f, Wake::WatchedByAnother}),
    [](const auto& info) { return std::string(info.param.name); });

// A sleeper leaves the grid when it goes: a camera walking over its place finds nothing.
TEST_F(AnimatorCullingTest, ASleeperDestroyedLeavesNothingBehind) {
  Animator& quiet = MakeCharacter(world, "Quiet", false, QuietStates());
  Step(3);
  ASSERT_EQ(culling.sleepingCount(), 1u);
  world.Destroy(quiet.object());
  EXPECT_EQ(culling.sleepingCount(), 0u);
  cameraObject.node().SetPosition(kCharacters);
  Step(2);
  EXPECT_EQ(culling.culledCount(), 0u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A volume put at run time on the bone a sleeper's watch holds: the physics takes the bone
// over, and the sleeper must still wake and show its pose when it comes into view.
TEST(AnimatorSleepWatch, ASleeperWhoseBoneGainsAVolumeStillWakes) {
  World world;
  PhysicsSystem physics{world};
  AnimatorCulling culling{world, CameraReaches, DrawnReach};
  world.CreateObject("Camera").Add<Camera>().far = 50.0f;
  MakeCharacter(world, "Other", false, QuietStates());  // a sleeper before it in the watch
  MakeCharacter(world, "Sleeper", false, QuietStates());
  MakeCharacter(world, "Twin", true, QuietStates());
  for (int i = 0; i < 25; ++i) world.Step(kStep);
  ASSERT_EQ(culling.sleepingCount(), 2u);
  world.FindByPath("Sleeper/Body")->Add<Volume>().SetTrigger(true);
  for (int i = 0; i < 10; ++i) world.Step(kStep);
  for (const char* name : {"Sleeper", "Twin"}) {
    world.FindByPath(name)->node().SetPosition({0.0f, 0.0f, -20.0f});
  }
  for (int i = 0; i < 2; ++i) world.Step(kStep);
  EXPECT_EQ(Bytes(world, "Sleeper"), Bytes(world, "Twin"));
  EXPECT_EQ(culling.culledCount(), 1u) << "only the other one waits";
}

}  // namespace
}  // namespace platform
