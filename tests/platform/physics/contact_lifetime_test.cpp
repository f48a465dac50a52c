/*
 * Checks what becomes of a contact when one side is switched off, removed or destroyed instead of
 * moving away: no end notice goes out, and a pair that comes back begins afresh. The tests read a
 * log in which the first name is the side that hears, so "+Gate:Van" is the gate hearing of the
 * van. Taking the log empties it, so each check sees what came since the one before. Later tests
 * act from inside a contact callback, while other notices of the same step are still to be
 * delivered, and check which of those are dropped.
 */
#include <ostream>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A gate (made first) and a van with a parent, touching.
class ContactLifetime : public PhysicsTest {
 public:
  // The van starts 10 m off and is moved after a first frame, since a pair that has not moved
  // since it was made is not tested. At x = 0.5 the two 1 m boxes overlap by half a metre. The
  // last check also empties the log, so a test sees only what it causes itself.
  void SetUp() override {
    gate = &Make("Gate", Trigger(), {0, 0, 0});
    convoy = &world.CreateObject("Convoy");
    van = &Make("Van", {}, {10, 0, 0}, convoy);
    Frames(1);
    van->node().SetPosition({0.5f, 0, 0});
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("+Gate:Van", "+Van:Gate"));
  }
  // Plain pointers to objects of the world. They dangle once a removal has destroyed their object,
  // so no test reads them after that.
  Object* gate = nullptr;
  Object* convoy = nullptr;
  Object* van = nullptr;
};

// One way to take the pair out of play and bring it back. The test calls `set` with false, then
// with true. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct Toggle {
  const char* name;
  std::function<void(ContactLifetime&, bool on)> set;
};
// GoogleTest finds this by argument-dependent lookup; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const Toggle& c, std::ostream* os) {
  *os << c.name;
}

class EndSilently : public ContactLifetime, public ::testing::WithParamInterface<Toggle> {};

TEST_P(EndSilently, WhenDeactivatedAndBeginAfreshWhenActiveAgain) {
  GetParam().set(*this, false);
  // More than one frame, so that an end sent late would show up too.
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  // An empty log alone could mean a muted notice; the count shows that the contact itself is gone.
  EXPECT_EQ(physics.contactCount(), 0u);

  // Nothing moves here, so coming back must by itself be enough to have the pair tested again.
  GetParam().set(*this, true);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Van", "+Van:Gate"));
}

// The ancestor case reaches the van only through its parent. In the last case the object stays
// active and just its volume drops out.
INSTANTIATE_TEST_SUITE_P(
    Contacts, EndSilently,
    ::testing::Values(
        Toggle{"ObjectItself", [](ContactLifetime& t, bool on) { t.van->SetActive(on); }},
        Toggle{"OtherSide", [](ContactLifetime& t, bool on) { t.gate->SetActive(on); }},
        Toggle{"Ancestor", [](ContactLifetime& t, bool on) { t.convoy->SetActive(on); }},
        Toggle{"VolumeDisabled",
               [](ContactLifetime& t, bool on) { t.van->Get<Volume>()->SetEnabled(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactLifetime, OffAndOnBetweenStepsStillBeginsAfresh) {
  // No step runs between the two calls, so the next one finds the same state as before. The
  // contact must still be forgotten, or no new begins would come.
  van->SetActive(false);
  van->SetActive(true);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Van", "+Van:Gate"));
}

// Removals have no way back, so unlike a toggle they are checked for silence alone.
struct Removal {
  const char* name;
  std::function<void(ContactLifetime&)> remove;
};
void PrintTo(const Removal& c, std::ostream* os) {
  *os << c.name;
}

class EndSilentlyOnRemoval : public ContactLifetime,
                             public ::testing::WithParamInterface<Removal> {};

TEST_P(EndSilentlyOnRemoval, NeitherSideHearsAnEnd) {
  GetParam().remove(*this);
  // The end-of-frame case needs a frame to run before the van is gone.
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(physics.contactCount(), 0u);
}

// In each case at least one of the two objects outlives the removal and could still log an end, so
// the silence is not just a lack of listeners.
INSTANTIATE_TEST_SUITE_P(
    Contacts, EndSilentlyOnRemoval,
    ::testing::Values(
        Removal{"ObjectDestroyed", [](ContactLifetime& t) { t.world.Destroy(*t.van); }},
        Removal{"AncestorDestroyed", [](ContactLifetime& t) { t.world.Destroy(*t.convoy); }},
        Removal{"OtherSideDestroyed", [](ContactLifetime& t) { t.world.Destroy(*t.gate); }},
        Removal{"VolumeComponentDestroyed",
                [](ContactLifetime& t) { t.world.DestroyComponent(*t.van->Get<Volume>()); }},
        Removal{"DestroyedAtEndOfFrame",
                [](ContactLifetime& t) { t.world.DestroyAtEndOfFrame(*t.van); }}),
    [](const auto& info) { return std::string(info.param.name); });

class ContactDelivery : public PhysicsTest {};

TEST_F(ContactDelivery, CallbackThatDestroysTheOtherStopsDeliveryToIt) {
  Object& gate = Make("Gate", Trigger(), {0, 0, 0});
  Object& van = Make("Van", {}, {10, 0, 0});
  // The gate was made first and hears first, so the van is gone before its own half of the notice
  // is due.
  gate.Get<ContactRecorder>()->onContact = [&](Volume& other, bool) {
    world.Destroy(other.object());
  };
  Frames(1);
  van.node().SetPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Van"));
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
}

// Three contacts begin in one step and are delivered in creation order. While the van's is
// handled, the truck is switched off and the bike loses its volume, so their waiting pairs are
// skipped. The van's own half still arrives.
TEST_F(ContactDelivery, CallbackThatRemovesALaterPairSkipsItsDelivery) {
  Object& gate = Make("Gate", Trigger(), {0, 0, 0});
  Object& van = Make("Van", {}, {10, 0, 0});
  Object& truck = Make("Truck", {}, {10, 0, 0});
  Object& bike = Make("Bike", {}, {10, 0, 0});
  gate.Get<ContactRecorder>()->onContact = [&](Volume& other, bool begin) {
    // Without this guard the truck's later begin would switch it off again, and its half of that
    // notice would be lost.
    if (!begin || &other.object() != &van) return;
    truck.SetActive(false);
    world.DestroyComponent(*bike.Get<Volume>());
  };
  Frames(1);
  for (Object* o : {&van, &truck, &bike}) o->node().SetPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Van", "+Van:Gate"));
  // The skipped begin was not used up: the truck gets a full one once it is back, while the bike
  // has no volume left to touch with.
  truck.SetActive(true);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Truck", "+Truck:Gate"));
}

TEST_F(ContactDelivery, CallbackThatDestroysItsOwnObjectStopsTheRest) {
  Object& gate = Make("Gate", Trigger(), {0, 0, 0});
  Object& van = Make("Van", {}, {10, 0, 0});
  Object& truck = Make("Truck", {}, {10, 0, 0});
  // The listener's own object goes during the first notice, which drops the van's half as well as
  // the whole pair with the truck.
  gate.Get<ContactRecorder>()->onContact = [&](Volume&, bool) { world.Destroy(gate); };
  Frames(1);
  van.node().SetPosition({0.5f, 0, 0});
  truck.node().SetPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Van"));
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());
}

// Two listeners on one object: the first destroys the other object, so the second, after it in
// the same delivery, hears nothing of it.
TEST_F(ContactDelivery, ListenerAfterOneThatDestroysTheOtherObjectHearsNothing) {
  Object& gate = Make("Gate", Trigger(), {0, 0, 0});
  gate.Get<ContactRecorder>()->onContact = [&](Volume& other, bool) {
    world.Destroy(other.object());
  };
  // Writes to the same log as the first recorder, so if it were called a second "+Gate:Van" would
  // appear.
  gate.Add<ContactRecorder>().log = &log;
  Object& van = Make("Van", Trigger(), {10, 0, 0});
  // Turns false when the object is destroyed, so the check below need not touch `van` itself.
  const Ref<Object> vanRef(&van);
  Frames(1);
  van.node().SetPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_FALSE(vanRef) << "the first listener destroyed it";
  EXPECT_THAT(Take(), ElementsAre("+Gate:Van")) << "only the first listener heard the contact";
}

}  // namespace
}  // namespace platform::testing
