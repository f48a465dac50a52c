#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/physics/collision_layer.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace platform::testing {

// Records the contact callbacks of its object as "+Self:Other" (begin) and "-Self:Other"
// (end) into a shared log; `onContact` lets a test act from inside a callback.
class ContactRecorder : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(Volume& other, bool begin)> onContact;

  void OnContactBegin(Volume& other) override { Record(other, true); }
  void OnContactEnd(Volume& other) override { Record(other, false); }

 private:
  void Record(Volume& other, bool begin) {
    log->push_back((begin ? "+" : "-") + object().name() + ":" + other.object().name());
    // A copy: the action may destroy this recorder.
    if (auto action = onContact) action(other, begin);
  }
};

enum class BodyKind { None, Kinematic, Dynamic };

// What one test volume is made of.
struct VolumeSpec {
  Volume::Shape shape = Volume::Shape::Box;
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  bool trigger = false;
  BodyKind body = BodyKind::None;
  glm::vec3 center{0.0f};
};

inline VolumeSpec Trigger(VolumeSpec s = {}) {
  s.trigger = true;
  return s;
}

// The layers of the tests, added in this order the first time one is named, as a game adds its
// own at start.
inline CollisionLayer Named(std::string_view name) {
  CollisionLayerSet& set = CollisionLayerSet::Global();
  for (const char* n : {"vehicle", "car", "parcel", "step", "marker", "ground"}) set.Add(n);
  return *set.Find(name);
}

// A World with its PhysicsSystem, stepped at 60 frames a second.
class PhysicsTest : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;

  PhysicsTest() { RegisterPhysicsClasses(Registry::Global()); }

  Object& Make(const std::string& name, const VolumeSpec& spec, glm::vec3 position,
               Object* parent = nullptr) {
    Object& o = world.CreateObject(name, parent);
    o.node().SetPosition(position);
    Volume& v = o.Add<Volume>();
    switch (spec.shape) {
      case Volume::Shape::Box:
        v.SetBox(spec.size);
        break;
      case Volume::Shape::Sphere:
        v.SetSphere(spec.radius);
        break;
      case Volume::Shape::Capsule:
        v.SetCapsule(spec.radius, spec.height);
        break;
    }
    v.SetCenter(spec.center);
    v.SetTrigger(spec.trigger);
    if (spec.body != BodyKind::None) {
      o.Add<RigidBody>().SetKinematic(spec.body == BodyKind::Kinematic);
    }
    o.Add<ContactRecorder>().log = &log;
    return o;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  // The contact notices since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
  }

  std::vector<std::string> log;
  World world;
  PhysicsSystem physics{world};  // declared after the World: goes first
};

using Log = std::vector<std::string>;

}  // namespace platform::testing
