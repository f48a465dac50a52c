/*
 * Pins down the order in which World calls its behaviours' callbacks, and what happens when
 * objects are made, woken, stopped or destroyed between or during frames. Probe appends a line
 * such as "start a" to the shared list calls on each callback, a test drives the world with Step,
 * and the whole list is compared with the expected one. Because the comparison is exact, a
 * missing, repeated or misplaced callback fails the test. Many tests clear the list after the
 * setup, so that the created callbacks of the setup don't count.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// At file scope, so behaviours of every class and world here write into one list; the fixture
// empties it before each test.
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
      // Reset first, so this probe spawns once at most. The spawned one has the flag off by
      // default, which ends the chain.
      spawnOnStart = false;
      world().CreateObject("spawned").Add<Probe>();
    }
  }
  void OnUpdate() override {
    calls.push_back("update " + object().name());
    // Logged before the request, so the update is on record even though the object goes away.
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
  // The callbacks are grouped by phase, not by object: both starts come before the first update.
  EXPECT_EQ(calls, (std::vector<std::string>{"created a", "created b", "start a", "start b",
                                             "update a", "update b"}));
}

// One destroyed while the batch is open leaves the others their created callbacks, in order.
TEST_F(FrameOrder, BehaviourDestroyedInABatchGetsNoCreatedCallback) {
  world.BeginBatch();
  world.CreateObject("a").Add<Probe>();
  Object& b = world.CreateObject("b");
  b.Add<Probe>();
  world.CreateObject("c").Add<Probe>();
  Object& d = world.CreateObject("d");
  // Object d carries two probes and loses one, so exactly one "created d" must remain; b loses its
  // only one with the object.
  Probe& gone = d.Add<Probe>();
  d.Add<Probe>();
  world.Destroy(b);
  d.DestroyComponent(gone);
  world.EndBatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"created a", "created c", "created d"}));
}

TEST_F(FrameOrder, BehaviourMadeInFirstFrameStartsInTheSameFrameButUpdatesFromTheNext) {
  // Outside a batch the created callback runs at once, so clearing the list here drops "created
  // a".
  world.CreateObject("a").Add<Probe>().spawnOnStart = true;
  calls.clear();
  world.Step(1.0 / 60);
  // The spawned probe is created inside a's start, then starts and updates within this same Step,
  // after a.
  EXPECT_EQ(calls, (std::vector<std::string>{"start a", "created spawned", "start spawned",
                                             "update a", "update spawned"}));
}

TEST_F(FrameOrder, BehaviourMadeAtThePhysicsStageStartsAndUpdatesInThatFrame) {
  world.CreateObject("a").Add<Probe>();
  // Limits the system to one new object, however often it is run.
  bool made = false;
  auto maker = [&made](World& w) {
    if (made) return;
    made = true;
    w.CreateObject("made").Add<Probe>();
  };
  const Hook hook = world.AddSystem(Stage::Physics, maker);
  calls.clear();
  world.Step(1.0 / 60);
  // "start a" comes before the physics stage and "start made" after it, so starts are run again
  // between that stage and the updates.
  EXPECT_EQ(calls, (std::vector<std::string>{"start a", "created made", "start made", "update a",
                                             "update made"}));
}

TEST_F(FrameOrder, DisabledBehaviourGetsNoCallbacksUntilEnabled) {
  Probe& p = world.CreateObject("a").Add<Probe>();
  // Disabled only after its created callback has run, so just the start and the update are held
  // back.
  p.SetEnabled(false);
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_TRUE(calls.empty());
  p.SetEnabled(true);
  world.Step(1.0 / 60);
  // The start was postponed, not lost: it comes in the first enabled frame, followed by the
  // update.
  EXPECT_EQ(calls, (std::vector<std::string>{"start a", "update a"}));
}

// A behaviour that waited inactive for frames starts in the first frame after whatever wakes
// it, however it is woken, with others waiting and going around it.
TEST_F(FrameOrder, WaitingBehaviourStartsInTheFrameAfterItIsWoken) {
  using Act = std::function<void(Object & waiting, Object & parent, Object & root)>;
  // Each case puts the waiting probe to sleep one way and wakes it by undoing that, except the
  // move: there the parent stays inactive and the probe's object leaves it for the active root.
  struct Case {
    const char* how;
    Act sleep, wake;
  };
  const Case cases[] = {
      {"its object activated", [](Object& w, Object&, Object&) { w.SetActive(false); },
       [](Object& w, Object&, Object&) { w.SetActive(true); }},
      {"its parent activated", [](Object&, Object& p, Object&) { p.SetActive(false); },
       [](Object&, Object& p, Object&) { p.SetActive(true); }},
      {"moved under an active parent", [](Object&, Object& p, Object&) { p.SetActive(false); },
       [](Object& w, Object&, Object& r) { w.node().SetParent(&r.node()); }},
      {"enabled", [](Object& w, Object&, Object&) { w.Get<Probe>()->SetEnabled(false); },
       [](Object& w, Object&, Object&) { w.Get<Probe>()->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Hides the fixture's world, so no case inherits objects from the one before.
    World world;
    Object& root = world.CreateObject("root");
    Object& parent = world.CreateObject("parent", &root);
    Object& waiting = world.CreateObject("waiting", &parent);
    waiting.Add<Probe>();
    Object& other = world.CreateObject("other", &parent);
    // Disabled before any frame and never enabled, so it waits beside the tested probe and adds no
    // start or update.
    other.Add<Probe>().SetEnabled(false);
    c.sleep(waiting, parent, root);
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60);
    world.Destroy(other);  // leaves a gap among the waiting
    // Joins those waiting after the gap was made, and stays disabled through the wake-up.
    world.CreateObject("late").Add<Probe>().SetEnabled(false);
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60);
    calls.clear();
    c.wake(waiting, parent, root);
    world.Step(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"start waiting", "update waiting"}));
  }
}

// A behaviour woken by another's first frame starts in the same frame, before the updates,
// though it waits ahead of the one that woke it.
TEST_F(FrameOrder, BehaviourWokenInAFirstFrameStartsBeforeTheUpdates) {
  class Waker : public Behaviour {
   public:
    Object* wakes = nullptr;
    // Records nothing itself, so the expected list holds the sleeper's calls alone.
    void OnStart() override { wakes->SetActive(true); }
  };
  Object& sleeper = world.CreateObject("sleeper");
  sleeper.Add<Probe>();
  sleeper.SetActive(false);
  // A frame passes with the sleeper inactive, so it is already waiting, unstarted, when the waker
  // is made.
  world.Step(1.0 / 60);
  world.CreateObject("waker").Add<Waker>().wakes = &sleeper;
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"start sleeper", "update sleeper"}));
}

// What one behaviour's update does to a later one takes effect within the same pass, whether
// it stops the later one or lets a started one run again.
TEST_F(FrameOrder, ChangesDuringThePassDecideTheLaterTurns) {
  class Hand : public Behaviour {
   public:
    // Must be set before the first update, since calling an empty std::function throws.
    std::function<void()> act;
    void OnUpdate() override { act(); }
  };
  using Act = void (*)(Object & later, Object & parent, Object & inactive);
  // The probe has started before either action runs, so these cases are about updates only and no
  // "start later" is expected in any of them.
  struct Case {
    const char* what;
    Act before;  // after the first frame
    Act act;     // in the earlier behaviour's update of the next
    bool laterUpdates;
  };
  const Act none = [](Object&, Object&, Object&) {};
  const Case cases[] = {
      {"nothing", none, none, true},
      {"disabled", none, [](Object& l, Object&, Object&) { l.Get<Probe>()->SetEnabled(false); },
       false},
      {"its object deactivated", none, [](Object& l, Object&, Object&) { l.SetActive(false); },
       false},
      {"its parent deactivated", none, [](Object&, Object& p, Object&) { p.SetActive(false); },
       false},
      {"moved under an inactive object", none,
       [](Object& l, Object&, Object& i) { l.node().SetParent(&i.node()); }, false},
      {"its component destroyed", none,
       [](Object& l, Object&, Object&) { l.DestroyComponent(*l.Get<Probe>()); }, false},
      {"disabled and enabled again", none,
       [](Object& l, Object&, Object&) {
         l.Get<Probe>()->SetEnabled(false);
         l.Get<Probe>()->SetEnabled(true);
       },
       true},
      {"enabled after a frame disabled",
       [](Object& l, Object&, Object&) { l.Get<Probe>()->SetEnabled(false); },
       [](Object& l, Object&, Object&) { l.Get<Probe>()->SetEnabled(true); }, true},
      {"its parent activated after a frame inactive",
       [](Object&, Object& p, Object&) { p.SetActive(false); },
       [](Object&, Object& p, Object&) { p.SetActive(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Object& inactive = world.CreateObject("inactive");
    inactive.SetActive(false);
    // Made before the later probe, so its update runs first in the pass and can still affect that
    // probe's turn.
    Hand& hand = world.CreateObject("hand").Add<Hand>();
    Object& parent = world.CreateObject("parent");
    Object& later = world.CreateObject("later", &parent);
    later.Add<Probe>();
    // A placeholder for the two frames that come before the one under test.
    hand.act = [] {};
    world.Step(1.0 / 60);
    c.before(later, parent, inactive);
    // Gives the first action a whole frame to take effect. For "enabled after a frame disabled",
    // the probe misses this frame and must update again in the next.
    world.Step(1.0 / 60);
    // Captures by reference, which holds because the objects and the case outlive the Step below.
    hand.act = [&] { c.act(later, parent, inactive); };
    calls.clear();
    world.Step(1.0 / 60);
    // Hand logs nothing, so the list is either the single update or empty.
    EXPECT_EQ(calls, c.laterUpdates ? std::vector<std::string>{"update later"}
                                    : std::vector<std::string>{});
  }
}

TEST_F(FrameOrder, EndOfFrameDestructionKeepsTheObjectThroughTheFrame) {
  Object& a = world.CreateObject("a");
  a.Add<Probe>().destroySelfAtEndOfFrame = true;
  // Tests false once its object is gone, so it can be asked after the frame, when the plain
  // reference a no longer may be used.
  Ref<Object> ref(&a);
  world.Step(1.0 / 60);
  EXPECT_FALSE(ref) << "gone after the frame";
  // The update was the last callback, so the object lived long enough to receive it.
  EXPECT_EQ(calls.back(), "update a");
}

TEST_F(FrameOrder, InactiveObjectsChildrenGetNoUpdates) {
  Object& parent = world.CreateObject("parent");
  world.CreateObject("child", &parent).Add<Probe>();
  // Only the parent is switched off; the child's own state is left alone, yet it gets neither
  // start nor update until the parent is active again.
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
  // Destroy acts at once, on the child too: the reference is empty before any frame has run. The
  // Step after it shows that a frame copes with the removal.
  EXPECT_FALSE(c);
  world.Step(1.0 / 60);
  EXPECT_TRUE(world.roots().empty());
}

// A behaviour without an update of its own leaves the frame's pass after its first frame; the
// others keep their order through it, and the idle ones still start, can be destroyed (also
// their component alone) and are not called again when woken.
TEST_F(FrameOrder, BehavioursWithoutUpdatesLeaveThePassAndTheOthersKeepTheirOrder) {
  class Idle : public Behaviour {
   public:
    // Overrides neither the created callback nor the update, which is why b and d appear below
    // with a start only.
    void OnStart() override { calls.push_back("start " + object().name()); }
  };
  world.CreateObject("a").Add<Probe>();
  Object& b = world.CreateObject("b");
  Idle& idle = b.Add<Idle>();
  world.CreateObject("c").Add<Probe>();
  Object& d = world.CreateObject("d");
  d.Add<Idle>();
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"created a", "created c", "start a", "start b",
                                             "start c", "start d", "update a", "update c"}));
  calls.clear();
  // Takes away one idle component but keeps its object, while the next line destroys a whole
  // object. Neither may disturb the turns of a and c.
  b.DestroyComponent(idle);
  world.Destroy(d);
  world.CreateObject("e").Add<Probe>();
  world.CreateObject("f").Add<Idle>();
  world.Step(1.0 / 60);
  // Two frames in one list: the first holds the starts of e and f and the updates of a, c and e,
  // the second just those three updates again.
  world.Step(1.0 / 60);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"created e", "start e", "start f", "update a", "update c",
                                      "update e", "update a", "update c", "update e"}));
  calls.clear();
  Object& f = *world.FindByPath("f");
  // Switched off and on with no frame between. Having started already, f gets no second start, and
  // it has no update to run, so only a, c and e appear.
  f.SetActive(false);
  f.SetActive(true);
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"update a", "update c", "update e"}));
}

}  // namespace
}  // namespace platform
