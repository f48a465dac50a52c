/*
 * Turns the tag of whatever the vehicle touches into game events, from parcel pickup to the stair
 * finale. A pickup hangs the parcel under boxPlacement and lists it in boxList; a cash-in swaps
 * the stacked parcels for money blocks under stockPlacement; a stair contact detaches both
 * anchors, and OnUpdate then slides the money stack until it has no children. isOnce links two
 * contacts: a cash-in sets it and leaving a delivery point clears it. Level results go to the HUD
 * as delayed calls, so the contact handlers themselves never wait.
 */
#include "game/run/vehicle.h"

#include <algorithm>

#include "game/control/cam_follower.h"
#include "game/control/game_manager.h"
#include "game/flow/in_game_ui.h"
#include "game/flow/sound_manager.h"
#include "game/run/stock.h"
#include "platform/media/input.h"
#include "platform/motion/tweens.h"

namespace game {
namespace {

// A row's place in the table is the point number minus one, and that same index picks the entry in
// papers, target, receiverAnmtr and particlesystem, so rows must stay in order.
struct DeliveryPoint {
  const char* tag;
  int throwers;  // ANIMATOR entries 0 .. throwers - 1 start throwing
};
// Point 1 leaves the sixth rider out; every other point has all six throw.
constexpr DeliveryPoint kDeliveryPoints[] = {
    {"CheckPoint1", 5}, {"CheckPoint2", 6}, {"CheckPoint3", 6}, {"CheckPoint4", 6},
    {"CheckPoint5", 6}, {"CheckPoint6", 6}, {"CheckPoint7", 6}, {"CheckPoint8", 6},
    {"CheckPoint9", 6}, {"CheckPoint10", 6}};
constexpr int kRiders = 6;

// Declared ahead because the methods below call these helpers before their bodies appear at the
// end.
void SetThrowing(int riders, bool throwing);
void ScheduleOnHud(std::string_view op, double delay);
template <class T>
T* Entry(const std::vector<platform::Ref<T>>& list, int i);

}  // namespace

platform::Ref<Vehicle> Vehicle::instance;

platform::ClassDef Vehicle::Describe() {
  return platform::Describe<Vehicle>("Vehicle",
                                     "The delivery vehicle's contact rules: parcels, cash-in, "
                                     "cars, delivery points and the stair finale.")
      .Field("boxList", &Vehicle::boxList,
             "Parcels picked up; kept by the rules. CheckingCarHit drops the ones still listed.")
      .Field("boxPlacement", &Vehicle::boxPlacement,
             "Anchor of the parcel stack; money effects play above it. Required.")
      .Field("stockPlacement", &Vehicle::stockPlacement,
             "Anchor of the money stack, which slides over the stairs at the end. Required.")
      .Field("cameraPlacement", &Vehicle::cameraPlacement,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("hitPos", &Vehicle::hitPos,
             "Not read by any rule (the respawn point is GameManager's hitPos).")
      .Field("camPos", &Vehicle::camPos,
             "Not read by any rule (the respawn point is GameManager's camPos).")
      .Field("moneyPoint", &Vehicle::moneyPoint,
             "Money block templates; the cash-in makes one, picked at random, per parcel.")
      .Field("isOnce", &Vehicle::isOnce,
             "true after a cash-in: no gate cashes in again until a delivery point is left.")
      .Field("isHit", &Vehicle::isHit,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("isStep", &Vehicle::isStep,
             "Stair mode, set by a \"Step\" contact: the money stack moves 3.8 m/s along its -Z.")
      .Field("n", &Vehicle::n,
             "Metres above boxPlacement where the next parcel goes; each pickup adds 0.3.")
      .Field("k", &Vehicle::k, "Grows by 0.5 per money block made; not read by any rule.")
      .Field("ragDoll", &Vehicle::ragDoll,
             "Not read by any rule (the riders' bodies are in Character's ragDoll).")
      .Field("papers", &Vehicle::papers,
             "Delivery point N throws entry N-1 to target N-1 in 0.75 s.")
      .Field("target", &Vehicle::target,
             "Where paper N-1 flies at delivery point N (read at the throw).")
      .Field("newparent", &Vehicle::newparent,
             "Thrown papers move under it; empty: they keep their parent on the vehicle.")
      .Field("particlesystem", &Vehicle::particlesystem,
             "Confetti N-1, shown 0.3 s after delivery point N.")
      .Field("receiverAnmtr", &Vehicle::receiverAnmtr,
             "Receiver N-1, set \"happy\" 0.3 s after delivery point N.")
      .Op("CheckingCarHit", &Vehicle::CheckingCarHit);
}

// The two anchors are dereferenced without a test by the contact rules, so a gap has to be
// reported here. Empty receiver entries pass, because Entry's callers skip null.
void Vehicle::Validate(std::vector<std::string>& problems) const {
  if (!boxPlacement) problems.emplace_back("boxPlacement: needs the anchor of the parcel stack");
  if (!stockPlacement) problems.emplace_back("stockPlacement: needs the anchor of the money stack");
  if (moneyPoint.empty()) problems.emplace_back("moneyPoint: needs at least one template");
  for (size_t i = 0; i < moneyPoint.size(); ++i) {
    if (!moneyPoint[i]) problems.push_back("moneyPoint/" + std::to_string(i) + ": not set");
  }
  for (size_t i = 0; i < receiverAnmtr.size(); ++i) {
    if (receiverAnmtr[i] && !receiverAnmtr[i]->HasParameter("happy")) {
      problems.push_back("receiverAnmtr/" + std::to_string(i) +
                         ": the animator has no parameter \"happy\"");
    }
  }
}

// The first live vehicle keeps the slot; a second one made beside it runs its own rules but is not
// reachable through instance.
void Vehicle::OnCreated() {
  if (!instance) instance = this;
}

void Vehicle::OnUpdate() {
  if (isStep) {
    platform::Node& stack = stockPlacement->node();
    // Scaled by the frame time to keep the speed independent of frame rate: a 0.02 s frame moves
    // the stack 0.076 m.
    stack.Translate({0.0f, 0.0f, -3.8f * world().deltaTime()});
    if (CamFollower::instance) CamFollower::instance->object().SetActive(true);
    if (stack.childCount() == 0) {
      world().log().Write("end point");
      ScheduleOnHud("particleComplete", 1.0);
      ScheduleOnHud("LevelCompleted", 2.0);
      // Ends the slide and keeps the two HUD calls above from being scheduled again next frame. A
      // stack that was empty when the stairs began gets here on its first update.
      isStep = false;
    }
    // Counted afresh: the last block let go here is seen as gone only next frame.
    if (stack.childCount() == 1) {
      // With one block left there is nothing more to lay on the steps by sliding, so it is let go
      // here. The reference is taken before SetParent, since child(0) no longer finds the block
      // afterwards.
      platform::Node& last = *stack.child(0);
      last.SetParent(nullptr, true);
      SettleOnStepBelow(world(), last.object());
      world().log().Write("Step hit");
    }
  }
  const platform::Input* input = world().Find<platform::Input>();
  if (input && input->secondaryPressed()) {
    // Unfreezes as the retry button does: a restart after a failure must not load a frozen level.
    world().SetTimeScale(1);
    world().RequestSceneLoad(world().activeSceneIndex());
  }
}

// Every test runs, whatever matched before, and reads the tag as it is then: a parcel is
// retagged by the pickup before the later tests see it.
void Vehicle::OnContactBegin(platform::Volume& other) {
  platform::Object& o = other.object();
  // The new tag also means that touching the same parcel again does not stack it twice.
  if (o.CompareTag("Box")) PickUp(o);
  if (o.CompareTag("CheckPoint") && !isOnce) CashIn(o);
  if (o.CompareTag("Car")) HitCar();
  if (o.CompareTag("Step")) StartStairs();
  if (o.CompareTag("Ground")) ReachGround();
  for (int i = 0; i < static_cast<int>(std::size(kDeliveryPoints)); ++i) {
    // Passes the zero-based index: "CheckPoint3" calls Deliver(2), which uses papers[2] and
    // target[2].
    if (o.tag() == kDeliveryPoints[i].tag) Deliver(i);
  }
}

void Vehicle::OnContactEnd(platform::Volume& other) {
  for (const DeliveryPoint& point : kDeliveryPoints) {
    if (other.object().CompareTag(point.tag)) {
      // Stops all six riders whichever point is left, so it also covers a point that started only
      // five.
      SetThrowing(kRiders, false);
      isOnce = false;
    }
  }
}

// Does nothing while any child remains under boxPlacement. Otherwise each listed parcel still
// alive is handed to physics: kinematic off, detached, constraints cleared, then destroyed after 2
// s, which leaves time to see it fall.
void Vehicle::CheckingCarHit() {
  if (boxPlacement->node().childCount() != 0) return;
  for (const platform::Ref<platform::Object>& entry : boxList) {
    // Entries stay in the list after they are destroyed; a later call skips them.
    platform::Object* parcel = entry.get();
    if (!parcel) continue;
    platform::RigidBody* body = parcel->Get<platform::RigidBody>();
    if (body) body->SetKinematic(false);
    parcel->node().SetParent(nullptr, true);
    if (body) body->SetConstraints(platform::RigidBody::Constraints::None);
    world().Destroy(*parcel, 2.0);
    world().log().Write("car inner hit");
  }
}

void Vehicle::PickUp(platform::Object& parcel) {
  parcel.SetTag("Obstacle");
  boxList.emplace_back(&parcel);
  parcel.node().SetParent(&boxPlacement->node(), true);
  // Placed before n grows: starting from n = 0, the first three parcels sit 0, 0.3 and 0.6 above
  // the anchor.
  parcel.node().SetPosition(boxPlacement->node().position() + glm::vec3(0.0f, n, 0.0f));
  n += 0.3f;
  if (GameManager* gm = GameManager::instance.get()) {
    // Each pickup moves the respawn point to where the vehicle and camera rigs are now.
    gm->hitPos = gm->vehicleParent->node().position();
    gm->camPos = gm->cameraParent->node().position();
  }
  SoundManager::PlayCue(&SoundManager::boxTouch);
}

void Vehicle::CashIn(platform::Object& gate) {
  world().log().Write("Checkpoint entered");
  platform::Node& parcels = boxPlacement->node();
  const int count = parcels.childCount();
  // Leaves before isOnce is set, so passing a gate with no parcels does not use up the cash-in.
  if (count == 0) return;
  for (int i = 0; i < count; ++i) {
    platform::Object& parcel = parcels.child(i)->object();
    // The result indexes moneyPoint directly, so the list must not be empty; Validate reports
    // that.
    const int32_t r = world().random().Range(0, static_cast<int32_t>(moneyPoint.size()));
    platform::Object& block = world().Instantiate(moneyPoint[static_cast<size_t>(r)],
                                                  parcel.node().position(), glm::quat(1, 0, 0, 0));
    block.node().SetParent(&stockPlacement->node(), true);
    block.node().SetEulerAngles({0.0f, 90.0f, 0.0f});
    k += 0.5f;
    parcel.SetActive(false);
    // Unlisted so that CheckingCarHit cannot later drop a parcel that was already paid for. One
    // missing from the list is simply skipped.
    if (auto it =
            std::find(boxList.begin(), boxList.end(), platform::Ref<platform::Object>(&parcel));
        it != boxList.end()) {
      boxList.erase(it);
    }
    // The parcel stays child i until it goes, so the index walk above stays on the stack.
    world().Destroy(parcel, 0.5);
    isOnce = true;
  }
  // A gate with fewer than three children would be a content fault; what it has is set.
  platform::Node& g = gate.node();
  // Child 0 is switched on and children 1 and 2 off, which changes the gate's look once it has
  // paid.
  const bool shown[] = {true, false, false};
  for (int c = 0; c < 3 && c < g.childCount(); ++c) g.child(c)->object().SetActive(shown[c]);
  ScheduleOnHud("MoneyParticle", 0.1);
  SoundManager::PlayCue(&SoundManager::cashRegister);
}

// Only schedules the failure and plays the cue; the delay leaves room for the rider to go limp at
// 1 s before the level fails at 1.6 s.
void Vehicle::HitCar() {
  ScheduleOnHud("LevelFailed", 1.6);
  SoundManager::PlayCue(&SoundManager::vehicleTouch);
}

// Detaching both anchors stops the vehicle from carrying them, so OnUpdate alone moves the money
// stack. stacksLeft_ is not cleared again here, unlike isStep, which drops when that stack runs
// empty.
void Vehicle::StartStairs() {
  isStep = true;
  stacksLeft_ = true;
  boxPlacement->node().SetParent(nullptr, true);
  stockPlacement->node().SetParent(nullptr, true);
}

void Vehicle::ReachGround() {
  ScheduleOnHud("MoneyParticle", 0.1);
  // Enables the follower component itself, whereas OnUpdate activates the object that holds it.
  if (CamFollower* follower = CamFollower::instance.get()) follower->SetEnabled(true);
}

// Each part copes with missing content by itself: without a target the paper does not fly but
// still moves under newparent, and the confetti sequence starts even without a paper.
void Vehicle::Deliver(int point) {
  SetThrowing(kDeliveryPoints[point].throwers, true);
  world().log().Write("paper deliver");
  platform::Object* paper = Entry(papers, point);
  platform::Object* goal = Entry(target, point);
  if (paper && goal) {
    // The target is read now: the paper flies to where it is, not where it goes later.
    if (auto* tweens = world().Find<platform::Tweens>()) {
      tweens->MoveTo(*paper, goal->node().position(), 0.75f);
    }
  }
  if (paper && newparent) paper->node().SetParent(&newparent->node(), true);
  world().StartSequence(*this, wtconfeti(point));
}

// The point is taken by value because the coroutine outlives the call to Deliver. Entries are
// looked up after the wait, so one destroyed meanwhile reads as null. At 0.3 s the receiver cheers
// while the paper, 0.75 s in flight, is still on its way.
platform::Sequence Vehicle::wtconfeti(int point) {
  co_await platform::WaitSeconds{0.3};
  if (platform::Animator* receiver = Entry(receiverAnmtr, point)) receiver->SetBool("happy", true);
  if (platform::Object* confetti = Entry(particlesystem, point)) confetti->SetActive(true);
}

namespace {

// Used both to start and to stop throwing; without a GameManager, or for an empty ANIMATOR entry,
// it does nothing.
void SetThrowing(int riders, bool throwing) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  for (int i = 0; i < riders; ++i) {
    if (platform::Animator* a = Entry(gm->ANIMATOR, i)) a->SetBool("throwRight", throwing);
  }
}

// Without a HUD the call is dropped, including level completion and failure. The callers pass
// string literals, which outlive the delay.
void ScheduleOnHud(std::string_view op, double delay) {
  if (InGameUI* hud = InGameUI::instance.get()) hud->world().Invoke(*hud, op, delay);
}

// Entry i of an authored list, or null when the content left it out.
template <class T>
T* Entry(const std::vector<platform::Ref<T>>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get()
                                                        : nullptr;
}

}  // namespace

}  // namespace game
