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

#include "platform/device/offscreen_renderer.h"
#include "tests/common/throwaway_game.h"

namespace {

constexpr int kSamples = 16;

// Returns the milliseconds to the first (drawn) frame of scene 1, or a negative number.
double StartOnce(bool draw) {
  const auto start = std::chrono::steady_clock::now();
  const auto game = courier::testing::ThrowawayGame::Create();
  if (!game) return -1;
  platform::OffscreenOptions o;
  auto recorder = draw ? platform::AttachOffscreenRenderer(game->world(), o) : nullptr;
  if (draw && !recorder) return -1;
  platform::World& world = game->world();
  world.LoadSceneNow(0);
  // The loader hands over to the level in its first frame; the level draws in the next.
  while (world.activeSceneIndex() != 1 && world.frameCount() < 10) world.Step(1.0 / 60);
  if (recorder) recorder->Finish();
  if (world.activeSceneIndex() != 1 || (recorder && recorder->framesDrawn() == 0)) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A fresh child process per sample; the milliseconds, or a negative number.
double Sample(bool draw) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const double ms = StartOnce(draw);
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

bool Report(const char* kind, const std::filesystem::path& cache, bool draw) {
  std::filesystem::remove_all(cache);
  std::vector<double> samples;
  for (int i = 0; i < kSamples; ++i) {
    const double ms = Sample(draw);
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
  const courier::testing::TempDir dir;
  const std::filesystem::path cache = dir.path() / "cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const bool ok = Report("drawn offscreen", cache, true) && Report("headless", cache, false);
  return ok ? 0 : 1;
}
