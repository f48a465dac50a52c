#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "game/flow/in_game_ui.h"
#include "platform/media/button.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

// Resident memory of this process in bytes, from the kernel's page counts.
long ResidentBytes() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Under the address sanitizer freed memory waits in its quarantine, so resident memory says
// nothing there, and the frames run many times slower: a short soak checks only for faults.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
constexpr int kAttempts = kSanitized ? 60 : 1000;
constexpr int kWarmUp = kSanitized ? 10 : 100;

// A thousand failed attempts and retries of the reference level, as a patient player plays
// them: a second of driving, the level failed, the retry button. Memory must not creep.
TEST(Soak, AThousandRetriesKeepResidentMemoryFlat) {
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  game.Load(1);
  long warm = 0;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    game.Hold(true);
    game.Step(60);
    game.Hold(false);
    game::InGameUI::instance->LevelFailed();
    platform::Object& retry = game.At("HUD/FailedPanel/Card/RetryButton");
    ASSERT_TRUE(retry.Get<platform::Button>()->Click()) << "attempt " << attempt;
    game.Step();
    if (attempt == kWarmUp) warm = ResidentBytes();
  }
  ASSERT_GT(warm, 0);
  const long growth = ResidentBytes() - warm;
  std::printf("resident memory after %d retries %ld KB, growth over the next %d: %ld KB\n", kWarmUp,
              warm / 1024, kAttempts - kWarmUp, growth / 1024);
  if (!kSanitized) {
    EXPECT_LT(growth, 1L << 20);
  }
}

}  // namespace
}  // namespace courier::testing
