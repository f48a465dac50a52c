#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/lifetime.h"

namespace platform {

class Object;
class World;

// The objects and components one run of a plan has made so far, by their place in the plan:
// every object it created (a template's objects included, in the order the template made
// them) and the components it added itself. A template's run inside a scene's shares the
// scene's lists: its objects join the list of objects, and its components leave the list of
// components once it has set them up, so that one pair of lists serves a whole scene.
struct PlanRun {
  World& world;
  std::vector<Object*>& objects;
  std::vector<Ref<Component>>& components;
  size_t firstObject = 0;  // where this run's own entries begin
  size_t firstComponent = 0;

  [[nodiscard]] Object* object(int i) const {
    return objects[firstObject + static_cast<size_t>(i)];
  }
  [[nodiscard]] Component* component(int i) const {
    return components[firstComponent + static_cast<size_t>(i)].get();
  }
};

// What building one scene or template file did, step by step, with every value read from the
// file and every reference resolved to an index of the objects made: replaying it builds the
// same objects in the same order, through the same calls, without the file. The scene builder
// makes each step and runs it at once, so a build from the file and a replay run the same code.
class BuildPlan {
 public:
  using Step = std::function<void(PlanRun&)>;
  // Sets one field from a value the plan holds; the run gives the objects references name.
  using Setter = std::function<void(void* field, const PlanRun&)>;

  void Add(Step step) { steps_.push_back(std::move(step)); }
  void Run(PlanRun& run) const {
    for (const Step& s : steps_) s(run);
  }
  // False once a step could not be written down (a reference to an object the plan did not
  // make): such a file is built from its text every time.
  [[nodiscard]] bool replayable() const { return replayable_; }
  void SetNotReplayable() { replayable_ = false; }
  // How many objects and components a run makes, so that its lists are made once.
  void SetCounts(size_t objects, size_t components) {
    objects_ = objects;
    components_ = components;
  }
  void Reserve(PlanRun& run) const {
    Reserve(run.objects, objects_);
    Reserve(run.components, components_);
  }

 private:
  // Room for `more`, growing as a vector grows: a scene's templates each ask for a little more.
  template <class T>
  static void Reserve(std::vector<T>& list, size_t more) {
    if (list.capacity() < list.size() + more) {
      list.reserve(std::max(list.size() + more, 2 * list.capacity()));
    }
  }

  std::vector<Step> steps_;
  bool replayable_ = true;
  size_t objects_ = 0;
  size_t components_ = 0;
};

}  // namespace platform
