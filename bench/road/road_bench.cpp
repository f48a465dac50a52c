// The road level (bench/road/road_level.cpp) at 1x, 10x and 100x of every count, as the
// headless game plays it: start to the first level frame, a frame while the autoplay drives,
// a retry from the button to the first frame, and the peak resident memory. Each sample is a
// fresh process; the scales run interleaved, so that the machine's load falls on all alike.
//
//   bench_road [--repeats N]     all scales, a table with the targets
//   bench_road --scale K --content DIR [--retries N]   one sample of the content written for K
//   bench_road --scale K --write DIR     writes that content (to profile one sample)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/content_loading.h"
#include "bench/road/road_level.h"
#include "game/flow/in_game_ui.h"
#include "platform/media/button.h"
#include "tests/common/throwaway_game.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 600;  // ten seconds of driving
constexpr int kDriveBeforeRetry = 120;
constexpr int kScales[] = {1, 10, 100};

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One sample at one scale; prints "key=value" pairs on one line.
int Sample(const std::filesystem::path& content, int retryCount) {
  const auto start = Clock::now();
  courier::RuntimeOptions options;
  options.seed = 1;
  const auto game = courier::testing::ThrowawayGame::Create(
      courier::testing::ThrowawayGame::Content::None, options);
  if (!game) return 1;
  auto checked = courier::OpenCheckedContent(content);
  if (!checked) return 1;
  game->runtime().UseContent(std::move(checked));
  platform::World& world = game->world();
  world.log().SetSink([](std::string_view) {});
  courier::Autoplay autoplay(world);
  Clock::duration driver{};
  const platform::Hook driving = world.AddSystem(platform::Stage::Input, [&](platform::World&) {
    const auto before = Clock::now();
    autoplay.Decide();
    driver += Clock::now() - before;
  });
  world.LoadSceneNow(1);
  driver = {};
  world.Step(kStep);
  const double startMs = Ms(Clock::now() - start - driver);
  const size_t objects = world.objects().size();

  for (int i = 0; i < kWarmUpFrames; ++i) world.Step(kStep);
  std::vector<double> frames;
  for (int i = 0; i < kTimedFrames && !autoplay.finished(); ++i) {
    driver = {};
    const auto before = Clock::now();
    world.Step(kStep);
    // The driver's look at every car is the benchmark's player, not the game.
    frames.push_back(1000.0 * Ms(Clock::now() - before - driver));
  }
  const double driven = world.FindByPath("VehicleRig")->node().position().z;
  if (driven < 1.0) {
    std::fprintf(stderr,
                 "the driver never drove: the frames timed are of a vehicle standing still\n");
    return 1;
  }

  // The scene switch (old objects destroyed, new ones built) ends where the frame's input
  // stage begins; the rest of a retry is the new scene's first frame.
  Clock::time_point switched;
  const platform::Hook mark =
      world.AddSystem(platform::Stage::Input, [&](platform::World&) { switched = Clock::now(); });
  std::vector<double> retries, switches;
  for (int r = 0; r < retryCount; ++r) {
    for (int i = 0; i < kDriveBeforeRetry; ++i) world.Step(kStep);
    game::InGameUI::instance->LevelFailed();
    platform::Object* retry = world.FindByPath("HUD/FailedPanel/Card/RetryButton");
    driver = {};
    const auto before = Clock::now();
    retry->Get<platform::Button>()->Click();
    world.Step(kStep);
    retries.push_back(Ms(Clock::now() - before - driver));
    switches.push_back(Ms(switched - before - driver));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::sort(frames.begin(), frames.end());
  std::printf(
      "objects=%zu start_ms=%.2f frame_us=%.1f frame_min_us=%.1f frame_max_us=%.1f "
      "frames=%zu driven_m=%.0f retry_ms=%.2f switch_ms=%.2f peak_mib=%.1f\n",
      objects, startMs, Median(frames), frames.front(), frames.back(), frames.size(), driven,
      Median(retries), Median(switches), static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

std::map<std::string, double> Parse(const std::string& line) {
  std::map<std::string, double> m;
  size_t at = 0;
  while (at < line.size()) {
    const size_t eq = line.find('=', at);
    const size_t end = line.find_first_of(" \n", eq);
    if (eq == std::string::npos) break;
    m[line.substr(at, eq - at)] = std::atof(line.substr(eq + 1, end - eq - 1).c_str());
    at = end == std::string::npos ? line.size() : end + 1;
  }
  return m;
}

struct Figure {
  std::vector<double> v;
  [[nodiscard]] std::string Text(const char* format) const {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    char out[96];
    std::string f = std::string(format) + " (" + format + "-" + format + ")";
    std::snprintf(out, sizeof out, f.c_str(), s[s.size() / 2], s.front(), s.back());
    return out;
  }
  [[nodiscard]] double median() const {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

int All(const char* self, int repeats) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  std::map<int, std::map<std::string, Figure>> figures;
  for (const int scale : kScales) {
    courier::bench::WriteRoadContent(courier::DefaultContentFolder(), dir / std::to_string(scale),
                                     scale);
  }
  for (int r = 0; r < repeats; ++r) {
    for (const int scale : kScales) {
      // A fresh cache folder: every sample's start includes the content check.
      const std::string command = "XDG_CACHE_HOME=" + (dir / "cache").string() + "/" +
                                  std::to_string(r) + "-" + std::to_string(scale) + " " + self +
                                  " --scale " + std::to_string(scale) + " --content " +
                                  (dir / std::to_string(scale)).string();
      FILE* out = popen(command.c_str(), "r");
      std::array<char, 512> line{};
      const bool read = out && std::fgets(line.data(), line.size(), out);
      if (!out || pclose(out) != 0 || !read) {
        std::fprintf(stderr, "scale %d: the sample failed\n", scale);
        return 1;
      }
      for (const auto& [k, v] : Parse(line.data())) figures[scale][k].v.push_back(v);
      std::fprintf(stderr, "%dx, run %d: %s", scale, r + 1, line.data());
    }
  }
  std::printf(
      "| scale | objects | start ms | frame us | retry ms | of it, switch ms | peak MiB |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const int scale : kScales) {
    auto& f = figures[scale];
    std::printf("| %dx | %.0f | %s | %s | %s | %s | %s |\n", scale, f["objects"].median(),
                f["start_ms"].Text("%.1f").c_str(), f["frame_us"].Text("%.1f").c_str(),
                f["retry_ms"].Text("%.2f").c_str(), f["switch_ms"].Text("%.2f").c_str(),
                f["peak_mib"].Text("%.1f").c_str());
  }
  const double growth = figures[100]["frame_us"].median() / figures[1]["frame_us"].median();
  struct Target {
    const char* what;
    double value, limit;
  };
  const Target targets[] = {
      {"frame growth 1x to 100x (times)", growth, 120},
      {"100x frame (ms)", figures[100]["frame_us"].median() / 1000, 20},
      {"100x retry (ms)", figures[100]["retry_ms"].median(), 200},
      {"100x peak memory (MiB)", figures[100]["peak_mib"].median(), 120},
      {"1x frame (us)", figures[1]["frame_us"].median(), 60},
  };
  bool met = true;
  for (const Target& t : targets) {
    std::printf("%-34s %10.2f  target at most %6.0f  %s\n", t.what, t.value, t.limit,
                t.value <= t.limit ? "met" : "NOT MET");
    met = met && t.value <= t.limit;
  }
  return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 0, repeats = 3, retries = 3;
  std::filesystem::path content, write;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--scale")) scale = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--content")) content = argv[i + 1];
    if (!std::strcmp(argv[i], "--repeats")) repeats = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--retries")) retries = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--write")) write = argv[i + 1];
  }
  if (scale > 0 && !write.empty()) {
    courier::bench::WriteRoadContent(courier::DefaultContentFolder(), write, scale);
    return 0;
  }
  if (scale > 0) return Sample(content, retries);
  return All(argv[0], repeats);
}
