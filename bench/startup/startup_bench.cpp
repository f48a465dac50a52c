// Time from the start of the game to the first drawn frame of the first level: the content
// checked, the store opened, the offscreen renderer made, the loader run and the level drawn;
// and the same headless, to the end of the level's first frame. Each sample runs in a fresh
// child process, so nothing is warm but the disk cache. The first sample of each kind finds
// no record of a passed content check and checks; the others start from the record.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/classes.h"
#include "app/content_loading.h"
#include "app/runtime.h"
#include "platform/device/offscreen_renderer.h"

namespace {

constexpr int kSamples = 7;

// Returns the milliseconds to the first (drawn) frame of scene 1, or a negative number.
double StartOnce(const std::filesystem::path& store, bool draw) {
  const auto start = std::chrono::steady_clock::now();
  courier::RegisterClasses();  // the content is checked against the registered classes
  auto content = courier::OpenCheckedContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  if (!content) return -1;
  courier::RuntimeOptions options;
  options.storeFile = store;
  std::string error, notice;
  auto runtime = courier::Runtime::Create(options, error, notice);
  if (!runtime) return -1;
  runtime->UseContent(std::move(content));
  platform::OffscreenOptions o;
  auto recorder = draw ? platform::AttachOffscreenRenderer(runtime->world(), o) : nullptr;
  if (draw && !recorder) return -1;
  platform::World& world = runtime->world();
  world.LoadSceneNow(0);
  // The loader hands over to the level in its first frame; the level draws in the next.
  while (world.activeSceneIndex() != 1 && world.frameCount() < 10) world.Step(1.0 / 60);
  if (recorder) recorder->Finish();
  if (world.activeSceneIndex() != 1 || (recorder && recorder->framesDrawn() == 0)) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A fresh child process per sample; the milliseconds, or a negative number.
double Sample(const std::filesystem::path& store, bool draw) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const double ms = StartOnce(store, draw);
    (void)!write(pipeEnds[1], &ms, sizeof ms);
    _exit(0);
  }
  close(pipeEnds[1]);
  double ms = -1;
  if (read(pipeEnds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return ms;
}

bool Report(const char* kind, const std::filesystem::path& dir, bool draw) {
  std::filesystem::remove_all(dir / "cache");
  std::vector<double> samples;
  for (int i = 0; i < kSamples; ++i) {
    const double ms = Sample(dir / ("store-" + std::to_string(i) + ".db"), draw);
    if (ms < 0) {
      std::fprintf(stderr, "%s, sample %d: the game did not reach its first level frame\n", kind,
                   i);
      return false;
    }
    samples.push_back(ms);
  }
  const double first = samples.front();
  samples.erase(samples.begin());
  std::sort(samples.begin(), samples.end());
  std::printf(
      "%s, start to first level frame: %.1f ms with the content check; then median "
      "%.1f ms (min %.1f, max %.1f, %d samples)\n",
      kind, first, samples[samples.size() / 2], samples.front(), samples.back(), kSamples - 1);
  return true;
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("courier-bench-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  const bool ok = Report("drawn offscreen", dir, true) && Report("headless", dir, false);
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
