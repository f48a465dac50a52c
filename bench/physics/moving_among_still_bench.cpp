// A road's physics as it grows: per stretch of 100 m, still scenery and markers that read
// nothing, bystanders beside the road that read the cars, and cars crossing the road every
// frame. The frame's cost per car should not grow with the number of still volumes.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/physics/collision_layer.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace {

using platform::CollisionLayer;
using platform::Object;
using platform::Volume;

constexpr double kFrame = 1.0 / 60;
constexpr float kStretch = 100.0f;  // m of road
constexpr int kStillPerStretch = 200;
constexpr int kBystandersPerStretch = 10;
constexpr int kCarsPerStretch = 4;
constexpr float kSwayRate = 0.3f;   // radians a second of each car's sway across the road
constexpr int kWarmUpFrames = 300;  // long enough for every car to have crossed a gate

CollisionLayer Layer(const char* name) {
  auto& set = platform::CollisionLayerSet::Global();
  set.Add(name);
  return *set.Find(name);
}

class ContactCounter : public platform::Behaviour {
 public:
  long* count = nullptr;
  void OnContactBegin(Volume&) override { ++*count; }
};

struct Road {
  platform::World world;
  platform::PhysicsSystem physics{world};
  std::vector<Object*> cars;
  long begins = 0;  // at the gates, since the start
  int frame = 0;

  explicit Road(int stretches) {
    const CollisionLayer car = Layer("car"), rider = Layer("rider"), marker = Layer("marker");
    for (int s = 0; s < stretches; ++s) {
      const float z = kStretch * static_cast<float>(s);
      for (int i = 0; i < kStillPerStretch; ++i) {
        // Houses and markers either side of the road, every few metres.
        Object& o = Make({(i % 2 ? 1.0f : -1.0f) * (12.0f + static_cast<float>(i % 7) * 6.0f), 0,
                          z + kStretch * static_cast<float>(i) / kStillPerStretch},
                         glm::vec3(3.0f));
        o.Get<Volume>()->SetTrigger(i % 4 == 0);
        o.Get<Volume>()->SetLayer(marker, {});
      }
      for (int i = 0; i < kBystandersPerStretch; ++i) {
        Object& o = Make({i % 2 ? 50.0f : -50.0f, 0, z + 10.0f * static_cast<float>(i)},
                         glm::vec3(0.5f, 1.8f, 0.5f));
        o.Add<platform::RigidBody>().SetKinematic(true);
        o.Get<Volume>()->SetTrigger(true);
        o.Get<Volume>()->SetLayer(rider, {car});
      }
      for (int i = 0; i < kCarsPerStretch; ++i) {
        Object& o = Make({0, 0, z + 25.0f * static_cast<float>(i)}, glm::vec3(2, 1.5f, 4));
        o.Get<Volume>()->SetLayer(car, {});
        cars.push_back(&o);
      }
      // A reader standing in the cars' way, so that crossings give notices.
      Object& gate = Make({20.0f, 0, z}, glm::vec3(2.0f));
      gate.Get<Volume>()->SetTrigger(true);
      gate.Get<Volume>()->SetLayer(marker, {car});
      gate.Add<ContactCounter>().count = &begins;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }

  Object& Make(glm::vec3 at, glm::vec3 size) {
    Object& o = world.CreateObject("Volume");
    o.node().SetPosition(at);
    o.Add<Volume>().SetBox(size);
    return o;
  }

  // Each car drives across the road and back, 30 m either side, at about 9 m/s.
  void Frame() {
    const float t = static_cast<float>(frame++) * static_cast<float>(kFrame);
    for (size_t i = 0; i < cars.size(); ++i) {
      const glm::vec3 p = cars[i]->node().position();
      cars[i]->node().SetPosition(
          {30.0f * std::sin(kSwayRate * t + static_cast<float>(i)), p.y, p.z});
    }
    world.Step(kFrame);
  }
};

void CarsAmongStillVolumes(benchmark::State& state) {
  const int stretches = static_cast<int>(state.range(0));
  auto road = std::make_unique<Road>(stretches);
  const long warmedUp = road->begins;  // crossings of the warm-up frames do not count
  for (auto _ : state) road->Frame();
  // Every car meets its gate twice in each sway (Frame); a shorter trial run need not see one.
  const auto framesPerSway = static_cast<benchmark::IterationCount>(2 * M_PI / kSwayRate / kFrame);
  if (state.iterations() > framesPerSway && road->begins == warmedUp) {
    state.SkipWithError("no car crossed a gate in the timed frames: nothing was measured");
  }
  state.counters["per car"] = benchmark::Counter(
      static_cast<double>(road->cars.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(road->physics.volumeCount()) + " volumes, " +
                 std::to_string(road->cars.size()) + " cars");
}
BENCHMARK(CarsAmongStillVolumes)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
