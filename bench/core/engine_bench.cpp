// Engine overhead per frame and the cost of loading a scene file, without physics or drawing.
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "platform/core/registry.h"
#include "platform/scene/content.h"
#include "tests/common/temp_dir.h"

namespace {

class Spinner : public platform::Behaviour {
 public:
  float speed = 1;
  float angle = 0;
  void OnUpdate() override { angle += speed * world().deltaTime(); }
  static platform::ClassDef Describe() {
    return platform::Describe<Spinner>("BenchSpinner", "Turns.")
        .Field("speed", &Spinner::speed, "Degrees per second.");
  }
};

void EngineFrame(benchmark::State& state) {
  platform::Registry::Global().Add(Spinner::Describe());
  platform::World world;
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("o").Add<Spinner>();
  world.Step(1.0 / 60);
  for (auto _ : state) world.Step(1.0 / 60);
  state.SetLabel(std::to_string(state.range(0)) + " behaviours");
}
BENCHMARK(EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A scene of `count` objects in rows under a few parents, each with a behaviour and a field,
// written into `dir`.
void WriteScene(const std::filesystem::path& dir, int count) {
  platform::Registry::Global().Add(Spinner::Describe());
  std::filesystem::create_directories(dir / "templates");
  std::ofstream out(dir / "big.json");
  out << "{\"name\": \"Big\", \"objects\": [";
  for (int g = 0; g < count / 100; ++g) {
    out << (g ? "," : "") << "{\"name\": \"Row" << g << "\", \"children\": [";
    for (int i = 0; i < 99; ++i) {
      out << (i ? "," : "") << "{\"name\": \"O" << i << "\", \"tag\": \"Box\", \"position\": [" << i
          << ", 0, " << g << "], \"components\": [{\"type\": \"BenchSpinner\", \"speed\": 2.5}]}";
    }
    out << "]}";
  }
  out << "]}";
}

// A retry: the scene file is parsed already and kept, so only the objects are built again.
void ReloadFromParsedFile(benchmark::State& state) {
  const courier::testing::TempDir folder;
  const auto& dir = folder.path();
  WriteScene(dir, 1000);
  auto content = platform::Content::FromScenes({dir / "big.json"}, dir / "templates");
  platform::World world;
  world.SetSceneHost(content.get());
  for (auto _ : state) world.LoadSceneNow(0);
  state.SetLabel(std::to_string(world.objects().size()) + " objects");
}

// First load: the file read and parsed, then instantiated.
void FirstLoadIncludingParse(benchmark::State& state) {
  const courier::testing::TempDir folder;
  const auto& dir = folder.path();
  WriteScene(dir, 1000);
  for (auto _ : state) {
    auto content = platform::Content::FromScenes({dir / "big.json"}, dir / "templates");
    platform::World world;
    world.SetSceneHost(content.get());
    world.LoadSceneNow(0);
    state.PauseTiming();
    world.DestroyAllObjects();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstLoadIncludingParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReloadFromParsedFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
