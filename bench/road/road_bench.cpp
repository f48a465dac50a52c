// The road level (bench/road/road_level.cpp) at 1x, 10x, 100x, 300x and 1,000x of every count,
// as the headless game plays it: start to the first level frame, a frame while the autoplay
// drives, a retry from the button to the first frame, and the peak resident memory. Each sample
// is a fresh process; the scales run interleaved, so that the machine's load falls on all alike.
// It prints the figures, how each grows from one scale to the next against the content's
// growth, and the targets.
//
//   bench_road [--repeats N] [--scales 1,10,100]   those scales (default all five)
//   bench_road --dense K [--repeats N]    K times the 1x counts on the 1x road's 300 m; the
//                                         traffic leaves no gap, so the vehicle stands
//   bench_road --scale K --content DIR [--retries N] [--standing]   one sample of the content
//                                         written for K (--standing: the vehicle may stand)
//   bench_road --scale K [--dense] --write DIR     writes that content (to profile one sample)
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
#include "platform/motion/animator_culling.h"
#include "tests/common/throwaway_game.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 600;  // ten seconds of driving
constexpr int kDriveBeforeRetry = 120;
constexpr int kAllScales[] = {1, 10, 100, 300, 1000};
// Where the vehicle of a dense level starts: out of the packed traffic's reach, which leaves it
// no gap to drive into.
constexpr float kDenseLead = 20.0f;
// A step of scale may cost at most this times the content's growth in each figure.
constexpr double kGrowthSlack = 1.15;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The game with the road content, the driver's time kept apart from the game's.
struct Run {
  std::unique_ptr<courier::testing::ThrowawayGame> game;
  std::unique_ptr<courier::Autoplay> autoplay;
  Clock::duration driver{};
  platform::Hook driving;

  bool Open(const std::filesystem::path& content) {
    courier::RuntimeOptions options;
    options.seed = 1;
    game = courier::testing::ThrowawayGame::Create(courier::testing::ThrowawayGame::Content::None,
                                                   options);
    if (!game) return false;
    auto checked = courier::OpenCheckedContent(content);
    if (!checked) return false;
    game->runtime().UseContent(std::move(checked));
    world().log().SetSink([](std::string_view) {});
    autoplay = std::make_unique<courier::Autoplay>(world());
    driving = world().AddSystem(platform::Stage::Input, [this](platform::World&) {
      const auto before = Clock::now();
      autoplay->Decide();
      driver += Clock::now() - before;
    });
    return true;
  }
  platform::World& world() { return game->world(); }
  // One frame's time without the driver's: its look at every car is the benchmark's player.
  Clock::duration Step() {
    driver = {};
    const auto before = Clock::now();
    world().Step(kStep);
    return Clock::now() - before - driver;
  }
};

float CarX(platform::World& world) {
  const platform::Object* car = world.FindByPath("Traffic/Car1");
  return car ? car->node().position().x : 0.0f;
}

// The median frame and more while the autoplay drives, and into `driving` the driver's own time
// of each frame (us); empty when the vehicle did not move (unless it may stand) or the traffic
// stood still: then the frames are not of the game played.
std::vector<double> TimeFrames(Run& run, bool standing, std::vector<double>& driving) {
  for (int i = 0; i < kWarmUpFrames; ++i) run.world().Step(kStep);
  const float carFrom = CarX(run.world());
  std::vector<double> frames;
  for (int i = 0; i < kTimedFrames && !run.autoplay->finished(); ++i) {
    frames.push_back(1000.0 * Ms(run.Step()));
    driving.push_back(1000.0 * Ms(run.driver));
  }
  if (!standing && run.world().FindByPath("VehicleRig")->node().position().z < 1.0f) {
    std::fprintf(stderr,
                 "the driver never drove: the frames timed are of a vehicle standing still\n");
    return {};
  }
  if (CarX(run.world()) == carFrom) {
    std::fprintf(stderr, "the traffic never moved\n");
    return {};
  }
  return frames;
}

// Retries, each after two seconds more of driving: the whole retry, and the part of it before
// the new scene's first frame (old objects destroyed, new ones built), which ends where that
// frame's input stage begins.
void TimeRetries(Run& run, int count, std::vector<double>& retries, std::vector<double>& switches) {
  Clock::time_point switched;
  const platform::Hook mark = run.world().AddSystem(
      platform::Stage::Input, [&](platform::World&) { switched = Clock::now(); });
  for (int r = 0; r < count; ++r) {
    for (int i = 0; i < kDriveBeforeRetry; ++i) run.world().Step(kStep);
    game::InGameUI::instance->LevelFailed();
    platform::Object* retry = run.world().FindByPath("HUD/FailedPanel/Card/RetryButton");
    run.driver = {};
    const auto before = Clock::now();
    retry->Get<platform::Button>()->Click();
    run.world().Step(kStep);
    retries.push_back(Ms(Clock::now() - before - run.driver));
    switches.push_back(Ms(switched - before - run.driver));
  }
}

// One sample at one scale; prints "key=value" pairs on one line.
int Sample(const std::filesystem::path& content, int scale, int retryCount, bool standing) {
  const auto start = Clock::now();
  Run run;
  if (!run.Open(content)) return 1;
  run.world().LoadSceneNow(1);
  run.driver = {};
  run.world().Step(kStep);
  const double startMs = Ms(Clock::now() - start - run.driver);
  // The driver's look at the new level (where the vehicle can stop), left out of the start.
  const double driverStartMs = Ms(run.driver);
  const size_t objects = run.world().objects().size();
  std::vector<double> driving;
  std::vector<double> frames = TimeFrames(run, standing, driving);
  if (frames.empty()) return 1;
  // The characters beyond every camera's reach wait unposed; from 10x on the road is longer
  // than the camera sees, so some must (a dense level packs everything into its sight).
  const platform::AnimatorCulling* culling = run.world().Find<platform::AnimatorCulling>();
  const size_t culled = culling ? culling->culledCount() : 0;
  const size_t asleep = culling ? culling->sleepingCount() : 0;
  if (!standing && scale >= 10 && culled == 0) {
    std::fprintf(stderr, "no character waited unposed: the frames timed posed every one\n");
    return 1;
  }
  // Idle characters far off sleep out of the frame's pass.
  if (!standing && scale >= 10 && asleep == 0) {
    std::fprintf(stderr, "no character slept: the frames timed stepped every one\n");
    return 1;
  }
  const double driven = run.world().FindByPath("VehicleRig")->node().position().z;
  std::vector<double> retries, switches;
  TimeRetries(run, retryCount, retries, switches);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::sort(frames.begin(), frames.end());
  std::printf(
      "objects=%zu start_ms=%.2f frame_us=%.1f frame_min_us=%.1f frame_max_us=%.1f "
      "frames=%zu driven_m=%.0f retry_ms=%.2f switch_ms=%.2f peak_mib=%.1f "
      "driver_start_ms=%.2f driver_us=%.1f culled=%zu asleep=%zu\n",
      objects, startMs, Median(frames), frames.front(), frames.back(), frames.size(), driven,
      Median(retries), Median(switches), static_cast<double>(usage.ru_maxrss) / 1024.0,
      driverStartMs, Median(driving), culled, asleep);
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
  [[nodiscard]] double median() const { return Median(v); }
};

using Figures = std::map<int, std::map<std::string, Figure>>;

// Runs `repeats` rounds of one sample per scale, the scales in turn within each round.
bool Measure(const std::string& self, const std::filesystem::path& dir,
             const std::vector<int>& scales, int repeats, Figures& figures) {
  for (int r = 0; r < repeats; ++r) {
    for (const int scale : scales) {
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
        return false;
      }
      for (const auto& [k, v] : Parse(line.data())) figures[scale][k].v.push_back(v);
      std::fprintf(stderr, "%dx, run %d: %s", scale, r + 1, line.data());
    }
  }
  return true;
}

void PrintFigures(const std::vector<int>& scales, Figures& figures) {
  std::printf(
      "| scale | objects | start ms | frame us | retry ms | of it, switch ms | peak MiB |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (const int scale : scales) {
    auto& f = figures[scale];
    std::printf("| %dx | %.0f | %s | %s | %s | %s | %s |\n", scale, f["objects"].median(),
                f["start_ms"].Text("%.1f").c_str(), f["frame_us"].Text("%.1f").c_str(),
                f["retry_ms"].Text("%.2f").c_str(), f["switch_ms"].Text("%.2f").c_str(),
                f["peak_mib"].Text("%.1f").c_str());
  }
}

// How each figure grows from one scale to the next, beside how the content grows (objects);
// false when a figure grows by more than the content times kGrowthSlack.
bool PrintGrowth(const std::vector<int>& scales, Figures& figures) {
  const char* keys[] = {"start_ms", "frame_us", "retry_ms", "peak_mib"};
  std::printf("\n| step | content | start | frame | retry | peak memory |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  bool linear = true;
  for (size_t i = 1; i < scales.size(); ++i) {
    auto& from = figures[scales[i - 1]];
    auto& to = figures[scales[i]];
    const double content = to["objects"].median() / from["objects"].median();
    std::printf("| %dx to %dx | %.2fx |", scales[i - 1], scales[i], content);
    for (const char* key : keys) {
      const double growth = to[key].median() / from[key].median();
      const bool within = growth <= content * kGrowthSlack;
      linear = linear && within;
      std::printf(" %.2fx%s |", growth, within ? "" : " (over)");
    }
    std::printf("\n");
  }
  std::printf("each step may grow each figure by at most %.2f times the content's growth: %s\n",
              kGrowthSlack, linear ? "met" : "NOT MET");
  return linear;
}

bool PrintTargets(Figures& figures) {
  struct Target {
    const char* what;
    double value, limit;
  };
  std::vector<Target> targets = {{"1x frame (us)", figures[1]["frame_us"].median(), 60}};
  if (figures.count(100)) {
    targets.push_back({"100x frame (ms)", figures[100]["frame_us"].median() / 1000, 20});
    targets.push_back({"100x retry (ms)", figures[100]["retry_ms"].median(), 50});
    targets.push_back({"100x peak memory (MiB)", figures[100]["peak_mib"].median(), 120});
  }
  bool met = true;
  for (const Target& t : targets) {
    std::printf("%-34s %10.2f  target at most %6.0f  %s\n", t.what, t.value, t.limit,
                t.value <= t.limit ? "met" : "NOT MET");
    met = met && t.value <= t.limit;
  }
  return met;
}

int All(const char* self, const std::vector<int>& scales, int repeats) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  for (const int scale : scales) {
    courier::bench::WriteRoadContent(courier::DefaultContentFolder(), dir / std::to_string(scale),
                                     scale);
  }
  Figures figures;
  if (!Measure(self, dir, scales, repeats, figures)) return 1;
  PrintFigures(scales, figures);
  const bool linear = PrintGrowth(scales, figures);
  std::printf("\n");
  const bool met = figures.count(1) ? PrintTargets(figures) : true;
  return linear && met ? 0 : 2;
}

void WriteDense(const std::filesystem::path& folder, int scale) {
  courier::bench::WriteRoadContent(courier::DefaultContentFolder(), folder, scale,
                                   courier::bench::kRoadSegment / static_cast<float>(scale),
                                   kDenseLead);
}

// The dense level: `scale` times the counts on one segment of road.
int Dense(const char* self, int scale, int repeats) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  WriteDense(dir / std::to_string(scale), scale);
  Figures figures;
  if (!Measure(std::string(self) + " --standing", dir, {scale}, repeats, figures)) return 1;
  PrintFigures({scale}, figures);
  return 0;
}

std::vector<int> ScaleList(const char* text) {
  std::vector<int> scales;
  for (const char* at = text; *at;) {
    char* end = nullptr;
    const long k = std::strtol(at, &end, 10);
    if (end == at || k < 1) return {};
    scales.push_back(static_cast<int>(k));
    at = *end == ',' ? end + 1 : end;
  }
  return scales;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 0, dense = 0, repeats = 3, retries = 3;
  bool standing = false;
  std::filesystem::path content, write;
  std::vector<int> scales(std::begin(kAllScales), std::end(kAllScales));
  for (int i = 1; i < argc; ++i) {
    const bool value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--dense") && value && argv[i + 1][0] != '-') {
      dense = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--dense")) {
      dense = -1;  // with --scale and --write: that scale, dense
    } else if (!std::strcmp(argv[i], "--standing")) {
      standing = true;
    } else if (value && !std::strcmp(argv[i], "--scale")) {
      scale = std::atoi(argv[++i]);
    } else if (value && !std::strcmp(argv[i], "--content")) {
      content = argv[++i];
    } else if (value && !std::strcmp(argv[i], "--repeats")) {
      repeats = std::max(1, std::atoi(argv[++i]));
    } else if (value && !std::strcmp(argv[i], "--retries")) {
      retries = std::max(1, std::atoi(argv[++i]));
    } else if (value && !std::strcmp(argv[i], "--write")) {
      write = argv[++i];
    } else if (value && !std::strcmp(argv[i], "--scales")) {
      scales = ScaleList(argv[++i]);
    } else {
      std::fprintf(stderr, "bench_road: unknown or incomplete argument %s\n", argv[i]);
      return 1;
    }
  }
  if (scales.empty()) {
    std::fprintf(stderr, "bench_road: --scales takes numbers from 1 up, with commas between\n");
    return 1;
  }
  if (scale > 0 && !write.empty()) {
    if (dense) {
      WriteDense(write, scale);
    } else {
      courier::bench::WriteRoadContent(courier::DefaultContentFolder(), write, scale);
    }
    return 0;
  }
  if (scale > 0) return Sample(content, scale, retries, standing);
  if (dense > 0) return Dense(argv[0], dense, repeats);
  return All(argv[0], scales, repeats);
}
