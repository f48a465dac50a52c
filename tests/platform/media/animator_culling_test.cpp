// Characters that no camera sees keep their clock and events but write their bones only when
// seen or read; what they show then must be what writing every frame would have left.
#include "platform/motion/animator_culling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/media/camera.h"
#include "platform/media/drawn_reach.h"
#include "platform/media/mesh_renderer.h"
#include "platform/motion/animator.h"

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

// The root > Body > Arm > Hand, meshes on the body, the arm and the hand.
Animator& MakeCharacter(World& world, const char* name, bool always) {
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
  a.states = States();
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
  AnimatorCullingTest() { Registry::Global().Add(CullingProbe::Describe()); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  void SetWave(bool on) {
    culled.SetBool("wave", on);
    always.SetBool("wave", on);
  }
  std::string CulledBytes() const { return Bytes(world, "Culled"); }
  std::string AlwaysBytes() const { return Bytes(world, "Always"); }

  World world;
  AnimatorCulling culling{world, CameraReaches, DrawnReach};
  Object& cameraObject = world.CreateObject("Camera");
  Camera& camera = [&]() -> Camera& {
    Camera& c = cameraObject.Add<Camera>();
    c.far = 50.0f;
    return c;
  }();
  Animator& culled = MakeCharacter(world, "Culled", false);
  Animator& always = MakeCharacter(world, "Always", true);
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
      cameraObject.node().SetPosition(kCharacters + glm::vec3(0.0f, 2.0f, 10.0f));
      Step(1);
      break;
    case Reveal::CutAfterTheUpdates:
      lateCut.armed = true;
      Step(1);
      break;
    case Reveal::WalkIntoView:
      for (Animator* a : {&culled, &always}) a->node().SetPosition({0.0f, 0.0f, -20.0f});
      Step(1);
      break;
    case Reveal::Dump:
      BringPosesUpToDate(world);
      break;
    case Reveal::Pause:
      culled.object().SetActive(false);
      always.object().SetActive(false);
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
  tall.node().SetPosition(kCharacters + glm::vec3(0.0f, 0.0f, 150.0f));
  Step(1);
  EXPECT_EQ(culling.culledCount(), 2u) << "650 m away, out of reach";
}

// Bones holding anything but drawn meshes are written every frame: a volume, a behaviour or a
// script's own component may read them.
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

}  // namespace
}  // namespace platform
