// The reference level (content/scenes, scene index 1) drawn offscreen at 540x960 while the
// headless game plays it with the autoplay driver: the whole game steps, then the frame is drawn.
// The recorder leaves a frame drawing while the next step runs and waits for it once the next
// frame is sent, so the time per frame is the rate frames come out at. When the run ends the
// level is loaded again, outside the timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>

#include "app/autoplay.h"
#include "platform/device/offscreen_renderer.h"
#include "tests/common/throwaway_game.h"

namespace {

constexpr int kReferenceLevel = 1;

void BM_RenderReferenceLevel(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "2", 0);
  const auto game = courier::testing::ThrowawayGame::Create();
  if (!game) {
    state.SkipWithError("the game does not start; its errors are above");
    return;
  }
  platform::World& world = game->world();
  world.log().SetSink([](std::string_view) {});
  courier::Autoplay autoplay(world);
  const platform::Hook driving =
      world.AddSystem(platform::Stage::Input, [&autoplay](platform::World&) { autoplay.Decide(); });
  platform::OffscreenOptions o;
  o.provideScreen = false;
  auto recorder = platform::AttachOffscreenRenderer(world, o);
  if (!recorder) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  world.LoadSceneNow(kReferenceLevel);
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
  recorder->Finish();
  int maxDrawCalls = 0, maxTriangles = 0, objects = 0;
  for (auto _ : state) {
    if (autoplay.finished()) {
      state.PauseTiming();
      world.SetTimeScale(1.0f);
      world.LoadSceneNow(kReferenceLevel);
      state.ResumeTiming();
    }
    world.Step(1.0 / 60);
    maxDrawCalls = std::max(maxDrawCalls, recorder->stats().drawCalls);
    maxTriangles = std::max(maxTriangles, recorder->stats().triangles);
  }
  recorder->Finish();
  for (const auto& obj : world.objects()) objects += obj ? 1 : 0;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["maxDrawCalls"] = maxDrawCalls;
  state.counters["maxTriangles"] = maxTriangles;
  state.counters["objects"] = objects;
  state.counters["instances"] = recorder->stats().meshInstances;
}
BENCHMARK(BM_RenderReferenceLevel)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace
