#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/hook.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "platform/core/template.h"

namespace platform {

struct OpDef;

// Provides the scenes of the game; implemented by the scene loader.
class SceneHost {
 public:
  virtual ~SceneHost() = default;
  [[nodiscard]] virtual int sceneCount() const = 0;
  [[nodiscard]] virtual std::string sceneName(int index) const = 0;
  // The index of a scene (numbered or menu scene) by name, or -1.
  [[nodiscard]] virtual int FindScene(std::string_view name) const = 0;
  // Creates the objects of scene `index` in `world`.
  virtual void Build(World& world, int index) = 0;
};

// Where engine systems hook into the frame (see the frame order in World::Step).
enum class Stage { Input, Physics, Update, Draw };

// The running game: owns every scene object and runs the frame.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects ----
  // A new object; with a parent it becomes that node's last child. Behaviours added to it get
  // their created callback at once, or at EndBatch while a batch is open.
  Object& CreateObject(Name name, Object* parent = nullptr);
  Object& CreateObject(std::string_view name, Object* parent = nullptr) {
    return CreateObject(Name(name), parent);
  }
  // Created callbacks of components added while a batch is open wait until it closes, so a
  // scene's fields are all set before any behaviour sees them.
  void BeginBatch();
  void EndBatch();
  // Clones a template as a new root object; position and rotation are the template's own
  // unless given.
  Object& Instantiate(const TemplateRef& t);
  Object& Instantiate(const TemplateRef& t, glm::vec3 position, glm::quat rotation);
  void Destroy(Object& object);  // now, with its descendants
  // Destroys every object now, kept ones too: the end of the game, before its systems go.
  void DestroyAllObjects();
  void DestroyAtEndOfFrame(Object& object);
  void Destroy(Object& object, double delaySeconds);
  void DestroyComponent(Component& component);       // now
  [[nodiscard]] std::vector<Object*> roots() const;  // in creation order
  // Every object in creation order; destroyed ones leave nulls until the end of the frame.
  [[nodiscard]] const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  // By path from the root ("Level/Vehicle/Stack"), or null.
  [[nodiscard]] Object* FindByPath(std::string_view path) const;

  // ---- frame ----
  // Runs one frame of `unscaledSeconds`: scene switch, input, first frames, physics, first
  // frames, per-frame callbacks, due delayed calls and sequences, end-of-frame destruction,
  // drawing.
  void Step(double unscaledSeconds);
  [[nodiscard]] float deltaTime() const { return static_cast<float>(deltaTime_); }
  [[nodiscard]] double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  [[nodiscard]] double time() const { return scheduler_.now(); }  // scaled seconds
  [[nodiscard]] float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  [[nodiscard]] uint64_t frameCount() const { return frameCount_; }
  // Runs `system` at every `stage` of each frame, after the systems added before it, until the
  // returned Hook goes. One added while its stage runs first runs at that stage's next turn.
  Hook AddSystem(Stage stage, std::function<void(World&)> system);

  // ---- delayed calls and sequences ----
  // Runs the operation named `op` on `target` after `delay` scaled seconds. The name must be
  // an operation of the target's class.
  void Invoke(Behaviour& target, std::string_view op, double delay);
  void StartSequence(Behaviour& owner, Sequence sequence);
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
  // Calls an operation by name now, as a button or an animation event does; false when the
  // object has no behaviour with that operation.
  bool CallOperation(Object& object, std::string_view op, const struct OpArg& arg);

  // ---- contacts (used by the physics system) ----
  // Tells every active, enabled behaviour on `self` that one of its volumes began or stopped
  // touching `other`.
  // `otherLife` is the volume itself, seen as Tracked, so that a callback that destroys it
  // stops the delivery.
  void SendContact(Object& self, Volume& other, const Tracked& otherLife, bool begin);

  // ---- scenes ----
  void SetSceneHost(SceneHost* host) { sceneHost_ = host; }
  [[nodiscard]] SceneHost* sceneHost() const { return sceneHost_; }
  // Takes effect at the start of the next frame. An index outside the list loads scene 0.
  void RequestSceneLoad(int index);
  // By name; false when no scene has that name.
  bool RequestSceneLoad(std::string_view name);
  [[nodiscard]] bool sceneLoadPending() const { return pendingScene_ >= 0; }
  [[nodiscard]] int activeSceneIndex() const { return activeScene_; }
  [[nodiscard]] std::string activeSceneName() const;
  [[nodiscard]] int sceneCount() const;
  // Loads now, outside the frame (start-up and tests). Every scene starts at time scale 1: a
  // freeze belongs to the scene that froze it, so a scene opened from a frozen one still runs.
  void LoadSceneNow(int index);

  // ---- services ----
  // Makes `service` the one Find<T> gives until the returned Hook goes; a later Provide of the
  // same type hides it meanwhile. When the Hook goes, the latest service still provided is the
  // one found again.
  template <class T>
  Hook Provide(T* service) {
    assert(service && "providing no service");
    const uint64_t id = NextHookId();
    services_[typeid(T)].push_back({id, service});
    return Hook(self_, id);
  }
  template <class T>
  [[nodiscard]] T* Find() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() || it->second.empty() ? nullptr
                                                       : static_cast<T*>(it->second.back().service);
  }
  template <class T>
  [[nodiscard]] T& Get() const {
    T* s = Find<T>();
    assert(s && "service not provided");
    return *s;
  }
  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] Random& random() { return random_; }

  // ---- engine internals ----
  void OnComponentAdded(Component& c);
  void OnComponentRemoved(Component& c);
  void OnActivationChanged();
  // A component was enabled or disabled.
  void OnEnabledChanged(Component& c);
  // Whether `b` is started, enabled and on an active object may have changed.
  void RefreshTurn(Behaviour& b);
  // Leaves `b` out of the frame's pass, keeping its place in the order, until it is woken.
  void SetAsleep(Behaviour& b, bool asleep);
  // Whether this frame's pass has gone past `b`'s turn; between frames, true.
  [[nodiscard]] bool TurnTaken(const Behaviour& b) const { return b.slot_ < passAt_; }

 private:
  void SwitchScene();
  // Every object but the kept ones.
  void DestroyScene();
  void RunFirstFrames();
  void CompactUnstarted();
  void RunUpdates();
  void DestroyMarked();
  void Compact();
  void RunCreated(Behaviour& b);
  void RunSystems(Stage stage);
  friend class Hook;
  uint64_t NextHookId() { return ++lastHookId_; }
  void Unhook(uint64_t id);

  std::vector<std::unique_ptr<Object>> objects_;  // creation order; nulls compacted at frame end
  // A behaviour's place in the frame's pass, with what the pass decides by, so that deciding
  // reads this list alone and not every behaviour and its object.
  struct Turn {
    Behaviour* behaviour;  // null: removed, or out of the pass for good
    Object* object;        // the behaviour's
    bool runs;             // started, enabled and on an active object
  };
  std::vector<Turn> behaviours_;  // creation order; nulls are compacted at frame end
  // Not started yet, in creation order; the first `unstartedChecked_` were found inactive by
  // the last first-frame pass, and stay so while `activationChanges_` stays at
  // `checkedAtChanges_`, so a pass looks at the rest only.
  std::vector<Behaviour*> unstarted_;
  size_t unstartedChecked_ = 0;
  bool unstartedHoles_ = false;  // nulls left by removals
  uint64_t activationChanges_ = 0;
  uint64_t checkedAtChanges_ = 0;
  std::vector<Behaviour*> batchCreated_;
  std::vector<Ref<Object>> endOfFrame_;
  int batchDepth_ = 0;
  bool inFirstFrames_ = false;
  bool needsCompact_ = false;
  size_t passAt_ = SIZE_MAX;  // the turn the pass is at; SIZE_MAX once it is over

  Scheduler scheduler_;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  float timeScale_ = 1.0f;
  uint64_t frameCount_ = 0;
  struct System {
    uint64_t id;
    Stage stage;
    std::function<void(World&)> run;
    bool removed = false;  // while systems run; erased after
  };
  std::vector<std::unique_ptr<System>> systems_;  // a system may add one while it runs
  int runningSystems_ = 0;
  bool systemsRemoved_ = false;

  SceneHost* sceneHost_ = nullptr;
  int activeScene_ = -1;
  int pendingScene_ = -1;

  struct Provided {
    uint64_t id;
    void* service;
  };
  std::unordered_map<std::type_index, std::vector<Provided>> services_;  // latest last
  uint64_t lastHookId_ = 0;
  // What every Hook of this World watches: it expires when the World goes.
  std::shared_ptr<World*> self_ = std::make_shared<World*>(this);
  Log log_;
  Random random_;
};

}  // namespace platform
