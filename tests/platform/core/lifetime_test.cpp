#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// The live-instance registration every static instance of the game uses.
class Singleton : public Behaviour {
 public:
  // Static, so it outlives each test's World; a test that relies on it empties it first.
  static Ref<Singleton> instance;
  void OnCreated() override {
    // The first one created wins, and a later one registers only once the earlier one is dead.
    if (!instance) instance = this;
  }
};
Ref<Singleton> Singleton::instance;

// A host with two scenes of one Singleton each, or two in scene 1.
class TwoScenes : public SceneHost {
 public:
  int sceneCount() const override { return 2; }
  std::string sceneName(int i) const override { return i == 0 ? "first" : "second"; }
  // The tests pick scenes by index, so a lookup by name finds nothing.
  int FindScene(std::string_view) const override { return -1; }
  void Build(World& world, int index) override {
    // Index 0 makes s0; index 1 makes s0 and s1.
    for (int i = 0; i <= index; ++i) world.CreateObject("s" + std::to_string(i)).Add<Singleton>();
  }
};

TEST(LiveInstance, EmptiesWhenTheTargetIsDestroyedAndStaleIdsStayDead) {
  World world;
  Object& a = world.CreateObject("a");
  Ref<Object> ref(&a);
  EXPECT_TRUE(ref);
  world.Destroy(a);
  EXPECT_FALSE(ref);
  Object& b = world.CreateObject("b");  // may reuse the slot
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<Object>(&b));
}

TEST(LiveInstance, FirstOfEachNewlyLoadedSceneRegistersAcrossTwoLoads) {
  World world;
  TwoScenes host;
  world.SetSceneHost(&host);
  Singleton::instance = nullptr;
  world.LoadSceneNow(0);
  Singleton* first = Singleton::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "s0");

  world.RequestSceneLoad(1);
  world.Step(1.0 / 60);
  ASSERT_TRUE(Singleton::instance);
  // The old scene has to be destroyed before the new one's created callbacks run. Otherwise the
  // Ref would still be filled, s0 would not register, and the Ref would end up empty.
  EXPECT_EQ(Singleton::instance.get(), world.roots()[0]->Get<Singleton>())
      << "the new scene's first one, although the old one was registered";
  EXPECT_EQ(world.roots().size(), 2u);
  EXPECT_EQ(world.activeSceneName(), "second");
}

// Whatever the order objects were made and moved in: a tree made before its parent goes with
// it, one moved into a kept tree stays.
TEST(LiveInstance, KeptObjectSurvivesASceneLoad) {
  World world;
  TwoScenes host;
  world.SetSceneHost(&host);
  world.LoadSceneNow(0);
  Object& under = world.CreateObject("under");
  Object& older = world.CreateObject("older");
  Object& kept = world.CreateObject("kept");
  Object& child = world.CreateObject("child", &kept);
  child.SetKeptAcrossLoads();  // keeps its whole tree
  Object& over = world.CreateObject("over");
  under.node().SetParent(&over.node());
  older.node().SetParent(&child.node());
  const Ref<Object> k(&kept), c(&child), o(&older), u(&under), v(&over);
  world.LoadSceneNow(1);
  EXPECT_TRUE(k && c && o);
  EXPECT_FALSE(u || v);
  EXPECT_EQ(world.FindByPath("kept/child/older"), &older);
}

TEST(LiveInstance, LoadRequestOutsideTheListLoadsSceneZero) {
  World world;
  TwoScenes host;
  world.SetSceneHost(&host);
  // Starts in scene 1, so that ending in scene 0 shows the fallback and not a load that never
  // happened.
  world.LoadSceneNow(1);
  const ErrorCapture errors;
  world.RequestSceneLoad(7);
  world.Step(1.0 / 60);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  EXPECT_EQ(errors.lines(),
            std::vector<std::string>{"scene 7 is not in the scene list; loading the loader scene"});
}

// A freeze belongs to the scene that froze it: the frozen scene stays frozen, the next one runs.
TEST(SceneSwitch, ASceneOpenedFromAFrozenOneRuns) {
  World world;
  TwoScenes host;
  world.SetSceneHost(&host);
  world.LoadSceneNow(0);
  world.SetTimeScale(0);
  world.Step(1.0 / 60);
  EXPECT_EQ(world.timeScale(), 0.0f);
  world.RequestSceneLoad(1);
  // The requested load goes through in this step even though the time scale is still 0 when it
  // begins.
  world.Step(1.0 / 60);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.timeScale(), 1.0f);
  EXPECT_GT(world.deltaTime(), 0.0f) << "the first frame of the new scene already runs";
}

}  // namespace
}  // namespace platform
