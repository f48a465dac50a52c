#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/errors.h"
#include "platform/core/prefetch.h"
#include "platform/core/registry.h"

namespace platform {

World::World() = default;

World::~World() {
  // Done in the destructor body, while the scheduler and the lists still exist; members are
  // destroyed only after it.
  DestroyAllObjects();
  self_.reset();
}

void World::DestroyAllObjects() {
  for (Object* root : roots()) Destroy(*root);
  objects_.clear();
  behaviours_.clear();
  unstarted_.clear();
  unstartedChecked_ = 0;
  endOfFrame_.clear();
}

// ---- objects ----

Object& World::CreateObject(Name name, Object* parent) {
  auto owned = std::make_unique<Object>(*this, name);
  Object& o = *owned;
  o.slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) o.node().SetParent(&parent->node(), false);
  return o;
}

void World::BeginBatch() {
  ++batchDepth_;
}

void World::EndBatch() {
  assert(batchDepth_ > 0);
  if (--batchDepth_ > 0) return;
  std::vector<Behaviour*> created;
  created.swap(batchCreated_);
  std::vector<Ref<Behaviour>> refs;
  refs.reserve(created.size());
  for (Behaviour* b : created) {
    if (b) refs.emplace_back(b);  // null: removed while the batch was open
  }
  for (auto& r : refs) {
    if (Behaviour* b = r.get()) RunCreated(*b);
  }
}

Object& World::Instantiate(const TemplateRef& t) {
  assert(t && "instantiating an empty template reference");
  return t.target->Instantiate(*this);
}

Object& World::Instantiate(const TemplateRef& t, glm::vec3 position, glm::quat rotation) {
  Object& o = Instantiate(t);
  o.node().SetPosition(position);
  o.node().SetRotation(rotation);
  return o;
}

void World::Destroy(Object& object) {
  // The slot is emptied before the object dies, so a nested Destroy of the same object during its
  // destruction fails this test and returns.
  if (object.slot_ >= objects_.size() || objects_[object.slot_].get() != &object) return;
  // Children first: each leaves the tree before its parent goes.
  while (!object.node().children().empty()) Destroy(object.node().children().back()->object());
  std::unique_ptr<Object> owned = std::move(objects_[object.slot_]);
  needsCompact_ = true;
  owned.reset();
}

namespace {

const Object& RootOf(const Object& o) {
  const Node* n = &o.node();
  while (n->parent()) n = n->parent();
  return n->object();
}

}  // namespace

void World::DestroyScene() {
  // The last made first, so that the pool hands their blocks to the next scene in the order
  // this one had them: its objects then lie in memory in the order they are made and read.
  // An object's children are mostly made after it, and so mostly gone when it goes.
  for (size_t i = objects_.size(); i-- > 0;) {
    Object* o = objects_[i].get();
    if (o && !RootOf(*o).keptAcrossLoads()) Destroy(*o);
  }
}

void World::DestroyAtEndOfFrame(Object& object) {
  if (object.markedForDestroy_) return;
  // The flag keeps an object from being queued twice in endOfFrame_.
  object.markedForDestroy_ = true;
  endOfFrame_.emplace_back(&object);
}

void World::Destroy(Object& object, double delaySeconds) {
  scheduler_.DestroyLater(object, delaySeconds);
}

void World::DestroyComponent(Component& component) {
  component.object().DestroyComponent(component);
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> r;
  for (const auto& o : objects_) {
    if (o && !o->node().parent()) r.push_back(o.get());
  }
  return r;
}

// Takes the first root that matches, then the first matching child at each level, without
// backtracking to a namesake. For "Car/Wheel/Bolt" head is "Car" and rest goes "Wheel/Bolt",
// "Bolt", empty. A segment that is not found gives null; "Car/" gives the root itself.
Object* World::FindByPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  Object* current = nullptr;
  for (const auto& o : objects_) {
    if (o && !o->node().parent() && o->name() == head) {
      current = o.get();
      break;
    }
  }
  std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  while (current && !rest.empty()) {
    const size_t s = rest.find('/');
    const std::string_view name = rest.substr(0, s);
    Object* next = nullptr;
    for (Node* c : current->node().children()) {
      if (c->object().name() == name) {
        next = &c->object();
        break;
      }
    }
    current = next;
    rest = s == std::string_view::npos ? "" : rest.substr(s + 1);
  }
  return current;
}

// ---- components ----

void World::OnComponentAdded(Component& c) {
  Behaviour* b = c.AsBehaviour();
  if (!b) return;
  b->slot_ = behaviours_.size();
  behaviours_.push_back({b, &b->object(), false});
  b->waiting_ = unstarted_.size();
  unstarted_.push_back(b);
  if (batchDepth_ > 0) {
    b->batched_ = batchCreated_.size();
    batchCreated_.push_back(b);
  } else {
    RunCreated(*b);
  }
}

void World::OnComponentRemoved(Component& c) {
  Behaviour* b = c.AsBehaviour();
  if (!b) return;
  if (b->slot_ < behaviours_.size() && behaviours_[b->slot_].behaviour == b) {
    behaviours_[b->slot_] = {nullptr, nullptr, false};
  }
  // A null, compacted after the next first-frame pass: removing a scene's behaviours one by
  // one then takes linear time.
  if (b->waiting_ < unstarted_.size() && unstarted_[b->waiting_] == b) {
    unstarted_[b->waiting_] = nullptr;
    unstartedHoles_ = true;
  }
  // A null too: a check's scratch world removes a whole scene's behaviours with its batch open.
  if (b->batched_ < batchCreated_.size() && batchCreated_[b->batched_] == b) {
    batchCreated_[b->batched_] = nullptr;
  }
  needsCompact_ = true;
}

void World::OnActivationChanged() {
  ++activationChanges_;
  scheduler_.CancelSequencesOfInactiveOwners();
}

void World::OnEnabledChanged(Component& c) {
  ++activationChanges_;
  if (Behaviour* b = c.AsBehaviour()) RefreshTurn(*b);
}

void World::RefreshTurn(Behaviour& b) {
  if (b.slot_ < behaviours_.size() && behaviours_[b.slot_].behaviour == &b) {
    behaviours_[b.slot_].runs = b.started_ && !b.asleep_ && b.isActiveAndEnabled();
  }
}

void World::SetAsleep(Behaviour& b, bool asleep) {
  b.asleep_ = asleep;
  RefreshTurn(b);
}

void World::RunCreated(Behaviour& b) {
  if (b.created_) return;
  b.created_ = true;
  b.OnCreated();
}

// ---- frame ----

Hook World::AddSystem(Stage stage, std::function<void(World&)> system) {
  const uint64_t id = NextHookId();
  // Held by pointer so that a system that adds another while running is not moved when the vector
  // grows.
  systems_.push_back(std::make_unique<System>(System{id, stage, std::move(system)}));
  return Hook(self_, id);
}

void World::RunSystems(Stage stage) {
  ++runningSystems_;
  // Systems added during the stage lie past this count and wait for the next run. Removed ones are
  // erased only when the outermost RunSystems ends, as an erase would shift the indices still
  // being walked.
  const size_t count = systems_.size();
  for (size_t i = 0; i < count; ++i) {
    System& s = *systems_[i];
    if (s.stage == stage && !s.removed) s.run(*this);
  }
  if (--runningSystems_ == 0 && systemsRemoved_) {
    systemsRemoved_ = false;
    std::erase_if(systems_, [](const std::unique_ptr<System>& s) { return s->removed; });
  }
}

void World::Unhook(uint64_t id) {
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i]->id != id) continue;
    if (runningSystems_ > 0) {
      // It may be the one running: erased once the stage is over.
      systems_[i]->removed = true;
      systemsRemoved_ = true;
    } else {
      systems_.erase(systems_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
  // Systems and provided services take the same kind of id, so one not found above is looked for
  // here; an unknown id does nothing.
  for (auto& [type, provided] : services_) {
    if (std::erase_if(provided, [id](const Provided& p) { return p.id == id; }) > 0) return;
  }
}

void World::Step(double unscaledSeconds) {
  unscaledDeltaTime_ = unscaledSeconds;
  ++frameCount_;
  passAt_ = 0;

  SwitchScene();  // 1
  // Scaled after the switch, which may set the time scale back to 1.
  deltaTime_ = unscaledSeconds * timeScale_;
  RunSystems(Stage::Input);    // 2
  RunFirstFrames();            // 3
  RunSystems(Stage::Physics);  // 4
  RunFirstFrames();            // 5
  RunSystems(Stage::Update);
  RunUpdates();  // 6
  scheduler_.Advance(deltaTime_);
  scheduler_.RunDue();  // 7
  DestroyMarked();      // 8
  Compact();
  RunSystems(Stage::Draw);  // 9
}

void World::RunFirstFrames() {
  const uint64_t changes = activationChanges_;
  const size_t from = changes == checkedAtChanges_ ? unstartedChecked_ : 0;
  // Index loop: a first-frame callback may create behaviours, which join this pass; started and
  // removed ones leave nulls, so the indices stay put until the pass ends.
  inFirstFrames_ = true;
  bool started = false;
  for (size_t i = from; i < unstarted_.size(); ++i) {
    Behaviour* b = unstarted_[i];
    if (!b || !b->isActiveAndEnabled()) continue;
    unstarted_[i] = nullptr;
    b->started_ = true;
    RefreshTurn(*b);
    started = true;
    b->OnStart();
  }
  inFirstFrames_ = false;
  if (started || unstartedHoles_) CompactUnstarted();
  checkedAtChanges_ = changes;
  // A change during the pass may have woken one looked at before it.
  unstartedChecked_ = changes == activationChanges_ ? unstarted_.size() : 0;
}

void World::CompactUnstarted() {
  unstartedHoles_ = false;
  std::erase(unstarted_, nullptr);
  for (size_t i = 0; i < unstarted_.size(); ++i) unstarted_[i]->waiting_ = i;
}

void World::RunUpdates() {
  const size_t count = behaviours_.size();  // behaviours made during this pass wait a frame
  // Behaviours lie scattered over memory as large as the scene; each that runs is asked for a
  // few turns ahead, and its object a few turns later, so that neither read waits.
  constexpr size_t kAhead = 8;
  constexpr size_t kBehaviourBytes = 256;  // most behaviours' fields fit
  const auto ahead = [&](size_t i) { return i < count && behaviours_[i].runs; };
  for (size_t i = 0; i < std::min(count, 2 * kAhead); ++i) {
    if (ahead(i)) PrefetchForRead(behaviours_[i].behaviour, kBehaviourBytes);
  }
  for (size_t i = 0; i < count; ++i) {
    if (ahead(i + 2 * kAhead)) {
      PrefetchForRead(behaviours_[i + 2 * kAhead].behaviour, kBehaviourBytes);
    }
    if (ahead(i + kAhead)) PrefetchForRead(behaviours_[i + kAhead].object, sizeof(Object));
    if (ahead(i + kAhead / 2)) behaviours_[i + kAhead / 2].behaviour->PrefetchUpdate();
    // Read afresh each turn: an update may add behaviours, which moves the list.
    passAt_ = i;
    if (!behaviours_[i].runs) continue;
    Behaviour* b = behaviours_[i].behaviour;
    b->OnUpdate();
    if (behaviours_[i].behaviour == b && b->idle_) {
      // Out of the pass for good; it stays a behaviour of its object.
      behaviours_[i] = {nullptr, nullptr, false};
      b->slot_ = SIZE_MAX;
      needsCompact_ = true;
    }
  }
  passAt_ = SIZE_MAX;
}

void World::DestroyMarked() {
  std::vector<Ref<Object>> marked;
  // Objects marked by callbacks during this loop land in the emptied list and wait for the next
  // frame. The Refs skip those already destroyed, for instance along with a marked parent.
  marked.swap(endOfFrame_);
  for (auto& r : marked) {
    if (Object* o = r.get()) Destroy(*o);
  }
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase(objects_, nullptr);
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
  std::erase_if(behaviours_, [](const Turn& t) { return !t.behaviour; });
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i].behaviour->slot_ = i;
}

// ---- delayed calls ----

void World::Invoke(Behaviour& target, std::string_view op, double delay) {
  const ClassDef* cls = Registry::Global().ClassOf(target);
  const OpDef* def = cls ? cls->FindOp(op) : nullptr;
  assert(def && "delayed call of an operation the class does not declare");
  // With asserts compiled out, this reports the unknown name and schedules nothing.
  if (!def) {
    ReportErrorF("delayed call: no operation \"%.*s\"", static_cast<int>(op.size()), op.data());
    return;
  }
  scheduler_.Call(target, *def, delay);
}

void World::StartSequence(Behaviour& owner, Sequence sequence) {
  scheduler_.Start(owner, std::move(sequence));
}

bool World::CallOperation(Object& object, std::string_view op, const OpArg& arg) {
  for (const auto& c : object.components()) {
    const ClassDef* cls = Registry::Global().ClassOf(*c);
    if (!cls) continue;
    if (const OpDef* def = cls->FindOp(op)) {
      // Returns straight after the call, because the operation may change the component list being
      // walked. Only the first component that declares the operation gets it.
      def->invoke(*c, arg);
      return true;
    }
  }
  return false;
}

void World::SendContact(Object& self, Volume& other, const Tracked& otherLife, bool begin) {
  // Collected first: a callback may destroy components of this object.
  std::vector<Ref<Behaviour>> targets;
  for (const auto& c : self.components()) {
    if (Behaviour* b = c->AsBehaviour(); b && b->isActiveAndEnabled()) {
      targets.emplace_back(b);
    }
  }
  // The id is copied up front so that later checks need not touch the other side, which a callback
  // may have destroyed.
  const LifeId otherId = otherLife.lifeId();
  for (auto& r : targets) {
    Behaviour* b = r.get();
    if (!b || !b->isActiveAndEnabled() || !lifetimes::IsAlive(otherId)) continue;
    if (begin) {
      b->OnContactBegin(other);
    } else {
      b->OnContactEnd(other);
    }
  }
}

// ---- scenes ----

void World::RequestSceneLoad(int index) {
  if (index < 0 || index >= sceneCount()) {
    ReportErrorF("scene %d is not in the scene list; loading the loader scene", index);
    // Without a scene host the count is 0, so every index ends up here.
    index = 0;
  }
  pendingScene_ = index;
}

bool World::RequestSceneLoad(std::string_view name) {
  const int index = sceneHost_ ? sceneHost_->FindScene(name) : -1;
  // An unknown name leaves an earlier request in place.
  if (index < 0) return false;
  pendingScene_ = index;
  return true;
}

std::string World::activeSceneName() const {
  return sceneHost_ && activeScene_ >= 0 ? sceneHost_->sceneName(activeScene_) : std::string();
}

int World::sceneCount() const {
  return sceneHost_ ? sceneHost_->sceneCount() : 0;
}

void World::SwitchScene() {
  if (pendingScene_ < 0) return;
  const int index = pendingScene_;
  // Cleared before loading, so a request made while the new scene is built is kept for the next
  // Step.
  pendingScene_ = -1;
  LoadSceneNow(index);
}

void World::LoadSceneNow(int index) {
  assert(sceneHost_ && "no scene host");
  DestroyScene();
  Compact();
  // departure: scene-load-time-scale (a scene opened after a failure must not start frozen)
  timeScale_ = 1.0f;
  activeScene_ = index;
  BeginBatch();
  sceneHost_->Build(*this, index);
  EndBatch();
}

}  // namespace platform
