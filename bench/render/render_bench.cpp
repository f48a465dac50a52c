// Frames of a level-sized scene drawn offscreen at 540x960: a road with markings, buildings,
// trees, crossing cars, the vehicle with its parcel stack and riders, the money staircase,
// coins, confetti and the HUD. Meant for Mesa's software renderer with two threads
// (LP_NUM_THREADS=2), the slowest target the game must hold 120 frames a second on.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/device/offscreen_renderer.h"
#include "platform/draw/draw_list.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_effect.h"
#include "platform/media/sky.h"
#include "platform/media/text_label.h"
#include "platform/media/ui_rect.h"

namespace {

using platform::Object;
using platform::Shape;
using platform::World;

// Position is local to `parent`, so parts built under a car or the vehicle follow it when Advance
// moves only the parent; without a parent it is a place in the world.
Object& Mesh(World& w, Shape shape, glm::vec3 at, glm::vec3 size, glm::vec3 color,
             Object* parent = nullptr) {
  Object& o = w.CreateObject("Mesh", parent);
  o.node().SetLocalPosition(at);
  auto& r = o.Add<platform::MeshRenderer>();
  r.shape = shape;
  r.size = size;
  r.color = color;
  return o;
}

// `anchor` also serves as the pivot, so `offset` runs from a point on the parent to the same point
// on the element: {1, 1} with {-20, -20} puts the element's own (1, 1) corner at -20 on both axes
// from its parent's.
Object& Ui(World& w, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, Object* parent = nullptr) {
  Object& o = w.CreateObject("Ui", parent);
  auto& r = o.Add<platform::UiRect>();
  r.anchor = {anchor, 0};
  r.pivot = {anchor, 0};
  r.size = {size, 0};
  r.offset = {offset, 0};
  return o;
}

// The pointers refer to things living in `world` and own nothing. They are null until Build fills
// them, and Advance uses them unchecked, so Build must run first, once per Level.
struct Level {
  World world;
  Object* vehicle = nullptr;
  std::vector<Object*> cars;
  platform::ParticleEffect* confetti = nullptr;
  int renderers = 0;
};

void Build(Level& level) {
  World& w = level.world;
  Object& cam = w.CreateObject("Camera");
  cam.node().SetPosition({0, 7, 9});
  cam.node().SetEulerAngles({-22, 0, 0});
  cam.Add<platform::Camera>();
  Object& sun = w.CreateObject("Sun");
  sun.Add<platform::Light>();
  sun.Add<platform::Sky>();

  const glm::vec3 grey(0.32f, 0.32f, 0.35f), white(0.95f), grass(0.35f, 0.7f, 0.3f);
  // A hair below the road, so that the two flat surfaces never share a depth and flicker.
  Mesh(w, Shape::Plane, {0, -0.01f, -100}, {300, 1, 300}, grass);
  // Tiles 10 long at steps of 10 join without gaps; the two markings per tile fall 5 apart, which
  // keeps the dashes even across the joins.
  for (int i = 0; i < 20; ++i) {
    const float z = -10.0f * static_cast<float>(i);
    Mesh(w, Shape::Plane, {0, 0, z}, {7, 1, 10}, grey);
    Mesh(w, Shape::Box, {0, 0.01f, z}, {0.2f, 0.02f, 3}, white);
    Mesh(w, Shape::Box, {0, 0.01f, z - 5}, {0.2f, 0.02f, 3}, white);
  }
  for (int i = 0; i < 30; ++i) {
    const float z = -7.0f * static_cast<float>(i);
    for (float side : {-1.0f, 1.0f}) {
      // Heights cycle through 4, 8, 12, 6 and 10 for i = 0 to 4; the box is centred at h / 2, so
      // it stands on the ground whatever its height.
      const float h = 4.0f + static_cast<float>((i * 7) % 5) * 2.0f;
      Mesh(w, Shape::Box, {side * 12, h / 2, z}, {5, h, 5}, {0.8f, 0.7f - 0.02f * (i % 5), 0.6f});
    }
  }
  for (int i = 0; i < 40; ++i) {
    const float z = -5.0f * static_cast<float>(i) - 2;
    const float x = (i % 2 ? -1.0f : 1.0f) * 6.5f;
    Mesh(w, Shape::Cylinder, {x, 0.6f, z}, {0.3f, 1.2f, 0.3f}, {0.45f, 0.3f, 0.15f});
    Mesh(w, Shape::Cone, {x, 2.0f, z}, {1.6f, 2.2f, 1.6f}, {0.2f, 0.55f, 0.25f});
  }
  for (int i = 0; i < 10; ++i) {
    Object& car = w.CreateObject("Car");
    car.node().SetPosition(
        {-8.0f + 1.6f * static_cast<float>(i), 0, -12.0f * static_cast<float>(i) - 8});
    // The body is longest along z; the quarter turn lays it along x, the way Advance drives it.
    car.node().SetEulerAngles({0, 90, 0});
    Mesh(w, Shape::Box, {0, 0.6f, 0}, {1.6f, 0.7f, 3.2f}, {0.2f, 0.4f, 0.9f}, &car);
    Mesh(w, Shape::Box, {0, 1.15f, -0.2f}, {1.4f, 0.5f, 1.6f}, {0.7f, 0.85f, 1.0f}, &car);
    for (int k = 0; k < 4; ++k) {
      // Bit 0 of k picks the side and bit 1 the end: k = 2 gives (-0.8, 0.35, 1).
      const glm::vec3 at((k % 2 ? 0.8f : -0.8f), 0.35f, (k / 2 ? 1.0f : -1.0f));
      Object& wheel = Mesh(w, Shape::Cylinder, at, {0.7f, 0.3f, 0.7f}, glm::vec3(0.1f), &car);
      // Tips the cylinder's axis from upright to sideways, as an axle lies.
      wheel.node().SetLocalEulerAngles({0, 0, 90});
    }
    level.cars.push_back(&car);
  }
  Object& vehicle = w.CreateObject("Vehicle");
  Mesh(w, Shape::Box, {0, 0.7f, 0}, {1.6f, 0.9f, 2.6f}, {0.9f, 0.15f, 0.1f}, &vehicle);
  for (int i = 0; i < 20; ++i) {
    Mesh(w, Shape::Box, {0, 1.4f + 0.45f * static_cast<float>(i), 0.4f}, {0.9f, 0.4f, 0.9f},
         {0.75f, 0.55f, 0.3f}, &vehicle);
  }
  for (float side : {-1.0f, 1.0f}) {
    Mesh(w, Shape::Capsule, {side * 0.5f, 1.8f, -0.8f}, {0.4f, 1.1f, 0.4f}, {1.0f, 0.8f, 0.6f},
         &vehicle);
    Mesh(w, Shape::Sphere, {side * 0.5f, 2.5f, -0.8f}, glm::vec3(0.35f), {1.0f, 0.8f, 0.6f},
         &vehicle);
  }
  level.vehicle = &vehicle;
  // Each step is 0.5 higher and 2 further back than the last, exactly a box's height and depth, so
  // the stairs climb without gaps.
  for (int i = 0; i < 20; ++i) {
    Mesh(w, Shape::Box,
         {0, 0.25f + 0.5f * static_cast<float>(i), -150.0f - 2.0f * static_cast<float>(i)},
         {6, 0.5f, 2}, {0.95f, 0.85f - 0.02f * static_cast<float>(i), 0.3f});
  }
  for (int i = 0; i < 30; ++i) {
    Mesh(w, Shape::Cylinder, {(i % 3 - 1) * 1.8f, 0.6f, -6.0f * static_cast<float>(i) - 4},
         {0.6f, 0.1f, 0.6f}, {1.0f, 0.8f, 0.15f});
  }
  Object& confetti = w.CreateObject("Confetti");
  confetti.node().SetPosition({0, 2, -6});
  level.confetti = &confetti.Add<platform::ParticleEffect>();
  level.confetti->kind = platform::ParticleKind::Confetti;
  level.confetti->count = 120;

  Object& coins = Ui(w, {1, 1}, {180, 64}, {-20, -20});
  auto& panel = coins.Add<platform::Image>();
  panel.color = {0.1f, 0.1f, 0.15f};
  panel.alpha = 0.6f;
  panel.rounded = true;
  Object& count = Ui(w, {0.5f, 0.5f}, {180, 64}, {0, 0}, &coins);
  count.Add<platform::TextLabel>().SetText("12345");
  Object& level1 = Ui(w, {0.5f, 1}, {300, 60}, {0, -30});
  level1.Add<platform::TextLabel>().SetText("LEVEL 7");
  Object& play = Ui(w, {0.5f, 0}, {320, 110}, {0, 60});
  play.Add<platform::Image>().color = {0.2f, 0.75f, 0.3f};
  play.Add<platform::Button>();
  Ui(w, {0.5f, 0.5f}, {320, 110}, {0, 0}, &play).Add<platform::TextLabel>().SetText("TAP TO PLAY");

  // The calls above make 336: 1 ground, 60 road, 60 buildings, 80 trees, 60 cars, 25 vehicle, 20
  // stairs and 30 coins. A change to the scene shifts this counter, and timings before and after
  // it no longer compare.
  for (const auto& o : w.objects()) level.renderers += o->Get<platform::MeshRenderer>() ? 1 : 0;
}

// One frame of play: the vehicle drives on, the cars cross, the confetti keeps going.
void Advance(Level& level, int frame) {
  // Vehicle and car positions come from the frame number alone, not from the previous frame, so a
  // given frame looks the same in every run.
  const float t = static_cast<float>(frame) / 60.0f;
  // 8 units a second, back to the start after 40, which is every 300 frames; frame 150 puts it at
  // z = -20.
  level.vehicle->node().SetPosition({0, 0, -std::fmod(t * 8.0f, 40.0f)});
  for (size_t i = 0; i < level.cars.size(); ++i) {
    glm::vec3 p = level.cars[i]->node().position();
    // The wrap length 16 is ten cars times their 1.6 spacing, so the row stays even when one jumps
    // back: car 9 starts at 6.4 and returns to -8 after 0.4 s. At t = 0 this gives the places
    // Build chose.
    p.x = -8.0f + std::fmod(t * 4.0f + 1.6f * static_cast<float>(i), 16.0f);
    level.cars[i]->node().SetPosition(p);
  }
  // Restarted only once it has run out; Build leaves it unstarted, so the first Advance sets it
  // off.
  if (!level.confetti->playing()) level.confetti->Play();
}

void BM_RenderLevelFrame(benchmark::State& state) {
  // Must come before the renderer is attached, since Mesa reads it when its software driver
  // starts. The last argument 0 keeps a value already set by the caller.
  setenv("LP_NUM_THREADS", "2", 0);
  Level level;
  Build(level);
  platform::OffscreenOptions options;
  options.provideScreen = false;
  auto recorder = platform::AttachOffscreenRenderer(level.world, options);
  if (!recorder) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  int frame = 0;
  // Half a second of untimed frames takes the first-use costs. The timed loop goes on with the
  // same frame counter, so the motion does not jump.
  for (int i = 0; i < 30; ++i) {
    Advance(level, frame++);
    level.world.Step(1.0 / 60);
  }
  // Waits for the last warm-up frame, so that its drawing is not charged to the first timed one.
  recorder->Finish();
  for (auto _ : state) {
    Advance(level, frame++);
    level.world.Step(1.0 / 60);
  }
  // The timer has stopped by now; this lets the last frame complete before its figures are read.
  recorder->Finish();
  const platform::RenderStats& s = recorder->stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["renderers"] = level.renderers;
  state.counters["instances"] = s.meshInstances;
  state.counters["shadows"] = s.shadowBlobs;
  state.counters["particles"] = s.particles;
  state.counters["uiQuads"] = s.uiQuads;
}
// Wall time, because Mesa draws on threads of its own, whose work the main thread's CPU time would
// miss.
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The CPU side alone: walking the World into instance lists.
void BM_BuildDrawList(benchmark::State& state) {
  Level level;
  Build(level);
  // Builder and list outlive the iterations, so storage they keep is reused as it would be from
  // frame to frame.
  platform::DrawListBuilder builder;
  platform::DrawList list;
  int frame = 0;
  for (auto _ : state) {
    // Moving the objects is inside the timing, but the world is never stepped, so no system's work
    // is in the figure.
    Advance(level, frame++);
    builder.Build(level.world, list);
    benchmark::DoNotOptimize(list.instanceCount());
  }
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main() for the whole program: benchmarks register themselves during static
// initialisation, so those linked in from other sources run from here too, and none of these may
// define a main of its own.
BENCHMARK_MAIN();
