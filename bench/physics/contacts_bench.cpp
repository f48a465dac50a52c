// Cost of one frame of contact detection in a large scene: static boxes on a grid, one in a
// hundred of them a trigger, and one volume in a hundred moving every frame through the grid.
#include <cmath>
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
constexpr float kSpacing = 2.0f;  // grid step; the boxes are 1 wide, so still ones never touch
// Four seconds of simulated time at 60 frames a second, run inside the Scene constructor, so a
// benchmark's timed loop starts at frame 240.
constexpr int kWarmUpFrames = 240;

class ContactCounter : public platform::Behaviour {
 public:
  // Must point at a live counter before the first contact, since the callback increments through
  // it unchecked; Scene sets it to its own `begins`.
  long* count = nullptr;
  void OnContactBegin(Volume&) override { ++*count; }
};

// Keeps the starting point beside the object, so that Frame computes each position afresh from
// `home` and no rounding error builds up over a long run.
struct Mover {
  Object* object;
  glm::vec3 home;
  float phase;
};

// `world` is declared before `physics`, which is built on it and so is also destroyed first. The
// counters hold the address of `begins`, so a Scene has to stay where it was built.
struct Scene {
  platform::World world;
  platform::PhysicsSystem physics{world};
  std::vector<Mover> movers;
  long begins = 0;
  int frame = 0;

  // `volumes` is the total, movers and bodies included: 1000 with 10 moving and 10 bodies leaves
  // 980 still boxes.
  Scene(int volumes, int moving, int dynamicBodies) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(volumes))));
    for (int i = 0; i < volumes - moving - dynamicBodies; ++i) {
      Object& o = world.CreateObject("Box");
      o.node().SetPosition(
          {kSpacing * static_cast<float>(i % side), 0, kSpacing * static_cast<float>(i / side)});
      o.Add<Volume>().SetTrigger(i % 100 == 0);
    }
    for (int i = 0; i < moving; ++i) {
      Object& o = world.CreateObject("Mover");
      // The strides scatter the movers, and the extra 1 puts them between two rows: with 100 boxes
      // to a side, mover 3 gets x = 2 * 11 = 22 and z = 2 * 3 + 1 = 7.
      const glm::vec3 home{kSpacing * static_cast<float>((i * 37) % side), 0,
                           kSpacing * static_cast<float>((i * 101) % side) + 1.0f};
      o.node().SetPosition(home);
      o.Add<Volume>().SetTrigger(i % 2 == 0);
      o.Add<ContactCounter>().count = &begins;
      movers.push_back({&o, home, static_cast<float>(i)});
    }
    for (int i = 0; i < dynamicBodies; ++i) {
      Object& o = world.CreateObject("Parcel");
      o.node().SetPosition({kSpacing * static_cast<float>(i), 5.0f + static_cast<float>(i), 1.0f});
      o.Add<Volume>().SetSphere(0.3f);
      o.Add<platform::RigidBody>().SetKinematic(false);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    // Drops what the warm-up counted, so that begins/frame divides timed contacts by timed frames.
    begins = 0;
  }

  // Movers sweep back and forth across three grid cells, about 2 m/s.
  void Frame() {
    const float t = static_cast<float>(frame++) * static_cast<float>(kFrame);
    for (const Mover& m : movers) {
      m.object->node().SetPosition(m.home + glm::vec3(3.0f * std::sin(0.7f * t + m.phase), 0, 0));
    }
    world.Step(kFrame);
  }
};

void ContactFrame(benchmark::State& state) {
  const int volumes = static_cast<int>(state.range(0));
  const int bodies = static_cast<int>(state.range(1));
  auto scene = std::make_unique<Scene>(volumes, volumes / 100, bodies);
  for (auto _ : state) scene->Frame();
  state.counters["begins/frame"] = benchmark::Counter(static_cast<double>(scene->begins) /
                                                      static_cast<double>(state.iterations()));
  state.counters["contacts"] = static_cast<double>(scene->physics.contactCount());
  state.SetLabel(std::to_string(volumes) + " volumes, " + std::to_string(volumes / 100) +
                 " moving, " + std::to_string(bodies) + " falling bodies");
}
BENCHMARK(ContactFrame)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({100000, 10})
    ->Unit(benchmark::kMicrosecond);

// The same grid with nothing moving: what still volumes cost.
void StillFrame(benchmark::State& state) {
  const int volumes = static_cast<int>(state.range(0));
  // Without movers the loop in Frame is empty, which leaves the world step alone in the timing.
  auto scene = std::make_unique<Scene>(volumes, 0, 0);
  for (auto _ : state) scene->Frame();
  state.SetLabel(std::to_string(volumes) + " still volumes");
}
BENCHMARK(StillFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
