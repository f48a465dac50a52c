// Time from the start of the game to the first drawn frame of the first level: the content
// checked, the store opened, the offscreen renderer made, the loader run and the level drawn.
// Each sample runs in a fresh child process, so nothing is warm but the disk cache.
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

// Returns the milliseconds to the first drawn frame of scene 1, or a negative number.
double StartOnce(const std::filesystem::path& store) {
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
  auto recorder = platform::AttachOffscreenRenderer(runtime->world(), o);
  if (!recorder) return -1;
  platform::World& world = runtime->world();
  world.LoadSceneNow(0);
  // The loader hands over to the level in its first frame; the level draws in the next.
  while (world.activeSceneIndex() != 1 && world.frameCount() < 10) world.Step(1.0 / 60);
  recorder->Finish();
  if (world.activeSceneIndex() != 1 || recorder->framesDrawn() == 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("courier-bench-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<double> samples;
  for (int i = 0; i < kSamples; ++i) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const double ms = StartOnce(dir / ("store-" + std::to_string(i) + ".db"));
      (void)!write(pipeEnds[1], &ms, sizeof ms);
      _exit(0);
    }
    close(pipeEnds[1]);
    double ms = -1;
    if (read(pipeEnds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    if (ms < 0) {
      std::fprintf(stderr, "sample %d: the game did not reach its first level frame\n", i);
      return 1;
    }
    samples.push_back(ms);
  }
  std::sort(samples.begin(), samples.end());
  std::printf("start to first level frame: median %.1f ms (min %.1f, max %.1f, %d samples)\n",
              samples[samples.size() / 2], samples.front(), samples.back(), kSamples);
  std::filesystem::remove_all(dir);
  return 0;
}
