// What pairs cost when nothing about them changes: kinematic bodies standing still inside a
// trigger (one frame), and a whole scene of touching volumes destroyed at once (a scene switch).
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace {

using platform::Object;
using platform::Volume;

constexpr double kFrame = 1.0 / 60;
constexpr float kClusterSpacing = 10.0f;  // m: clusters never touch each other
constexpr int kBodiesPerTrigger = 9;

struct Clusters {
  platform::World world;
  platform::PhysicsSystem physics{world};
  std::vector<Object*> roots;

  // `bodies` kinematic bodies in groups of kBodiesPerTrigger, each group inside one trigger
  // (a delivery point full of parcels); `moveOnce` moves each body once before the run, as a
  // parcel put down by a tween.
  Clusters(int bodies, bool moveOnce) {
    const int clusters = (bodies + kBodiesPerTrigger - 1) / kBodiesPerTrigger;
    for (int c = 0; c < clusters; ++c) {
      const glm::vec3 at{kClusterSpacing * static_cast<float>(c % 100), 0,
                         kClusterSpacing * static_cast<float>(c / 100)};
      Object& trigger = world.CreateObject("Point");
      trigger.node().SetPosition(at);
      trigger.Add<Volume>().SetBox(glm::vec3(6.0f));
      trigger.Get<Volume>()->SetTrigger(true);
      roots.push_back(&trigger);
      for (int i = 0; i < kBodiesPerTrigger && c * kBodiesPerTrigger + i < bodies; ++i) {
        Object& parcel = world.CreateObject("Parcel");
        parcel.node().SetPosition(at + glm::vec3(static_cast<float>(i % 3 - 1) * 1.5f, 0,
                                                 static_cast<float>(i / 3 - 1) * 1.5f));
        parcel.Add<Volume>().SetBox(glm::vec3(0.5f));
        parcel.Add<platform::RigidBody>().SetKinematic(true);
        roots.push_back(&parcel);
      }
    }
    world.Step(kFrame);
    if (moveOnce) {
      for (Object* o : roots) o->node().SetPosition(o->node().position() + glm::vec3(0.01f));
      world.Step(kFrame);
    }
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
  }
};

void StillBodiesInTrigger(benchmark::State& state) {
  const int bodies = static_cast<int>(state.range(0));
  const bool moveOnce = state.range(1) != 0;
  auto scene = std::make_unique<Clusters>(bodies, moveOnce);
  for (auto _ : state) scene->world.Step(kFrame);
  state.counters["contacts"] = static_cast<double>(scene->physics.contactCount());
  state.SetLabel(std::to_string(bodies) + " still kinematic bodies in triggers" +
                 (moveOnce ? ", each moved once" : ", never moved"));
}
BENCHMARK(StillBodiesInTrigger)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// Every object destroyed, then the next frame: what a scene switch costs the physics.
void DestroyWholeScene(benchmark::State& state) {
  const int bodies = static_cast<int>(state.range(0));
  size_t contacts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Clusters>(bodies, true);
    contacts = scene->physics.contactCount();
    state.ResumeTiming();
    for (Object* o : scene->roots) scene->world.Destroy(*o);
    scene->world.Step(kFrame);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["contacts"] = static_cast<double>(contacts);
  state.SetLabel(std::to_string(bodies) + " bodies in triggers, all destroyed");
}
BENCHMARK(DestroyWholeScene)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
