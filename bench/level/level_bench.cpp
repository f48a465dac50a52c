// The reference level as the headless game plays it with the autoplay driver: the cost of a
// frame over a whole run, how much faster than real time the level is simulated, and a retry
// from the button press to the first frame of the reloaded level.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "game/flow/in_game_ui.h"
#include "platform/media/button.h"
#include "tests/common/throwaway_game.h"

namespace {

constexpr int kReferenceLevel = 1;
constexpr double kStep = 1.0 / 60.0;
constexpr int kFrameCap = 60 * 300;

using Clock = std::chrono::steady_clock;

// The assembled game on a throwaway store, with the game's content and, if asked, the autoplay
// at the pointer.
struct Game {
  explicit Game(bool withAutoplay) : game(courier::testing::ThrowawayGame::Create()) {
    if (!game) std::exit(1);  // what failed is in the error report
    runtime = &game->runtime();
    world().log().SetSink([](std::string_view) {});
    if (!withAutoplay) return;
    autoplay = std::make_unique<courier::Autoplay>(world());
    driving =
        world().AddSystem(platform::Stage::Input, [this](platform::World&) { autoplay->Decide(); });
  }
  platform::World& world() { return runtime->world(); }
  [[nodiscard]] bool Done() const { return autoplay && autoplay->finished(); }

  std::unique_ptr<courier::testing::ThrowawayGame> game;
  courier::Runtime* runtime = nullptr;
  std::unique_ptr<courier::Autoplay> autoplay;
  platform::Hook driving;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// One whole run of the reference level per iteration: load, then frames until the level has
// its result. Counters: the median and the 95th percentile of a frame, and the ratio of the
// simulated time to the wall time of the run.
void WholeReferenceLevel(benchmark::State& state) {
  Game game(true);
  std::vector<double> frames;
  double simulated = 0.0;
  double wall = 0.0;
  bool completed = true;
  for (auto _ : state) {
    state.PauseTiming();
    game.world().SetTimeScale(1.0f);
    game.world().LoadSceneNow(kReferenceLevel);
    state.ResumeTiming();
    const auto start = Clock::now();
    int n = 0;
    for (; n < kFrameCap && !game.Done(); ++n) {
      const auto before = Clock::now();
      game.world().Step(kStep);
      frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    simulated += n * kStep;
    const game::InGameUI* hud = game::InGameUI::instance.get();
    completed = completed && hud && hud->levelCompletePanel->activeSelf();
  }
  if (!completed) state.SkipWithError("the autoplay did not complete the level");
  state.counters["frame_median_us"] = Percentile(frames, 0.5);
  state.counters["frame_p95_us"] = Percentile(frames, 0.95);
  state.counters["frames"] = static_cast<double>(frames.size()) / state.iterations();
  state.counters["played_s"] = simulated / state.iterations();
  state.counters["faster_than_play"] = simulated / wall;
}
BENCHMARK(WholeReferenceLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// Retry after a failure, as a player meets it: four seconds driven, the level failed, then from
// the retry button's press to the end of the first frame of the reloaded level (the scene
// switch, the new objects and their first frames).
void RetryToFirstFrame(benchmark::State& state) {
  Game game(false);
  game.world().LoadSceneNow(kReferenceLevel);
  // The scene switch (old objects destroyed, new ones built) ends where the frame's input
  // stage begins; the rest is the first frame.
  std::chrono::steady_clock::time_point clicked, switched;
  double switching = 0;
  const platform::Hook mark = game.world().AddSystem(platform::Stage::Input, [&](platform::World&) {
    switched = std::chrono::steady_clock::now();
  });
  for (auto _ : state) {
    state.PauseTiming();
    game.runtime->input().SetPrimaryHeld(true);
    for (int i = 0; i < 240; ++i) game.world().Step(kStep);
    game.runtime->input().SetPrimaryHeld(false);
    game::InGameUI::instance->LevelFailed();
    platform::Object* retry = game.world().FindByPath("HUD/FailedPanel/Card/RetryButton");
    state.ResumeTiming();
    clicked = std::chrono::steady_clock::now();
    retry->Get<platform::Button>()->Click();
    game.world().Step(kStep);
    switching += std::chrono::duration<double, std::milli>(switched - clicked).count();
  }
  state.counters["objects"] = static_cast<double>(game.world().objects().size());
  state.counters["switch_ms"] = switching / static_cast<double>(state.iterations());
}
BENCHMARK(RetryToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
