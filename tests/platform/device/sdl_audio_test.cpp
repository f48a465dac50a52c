#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/device/sdl_audio.h"
#include "tests/platform/media/media_fixture.h"

namespace platform {
namespace {

class SdlAudioDummy : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    media_test::UseTestClips();
  }
};

TEST_F(SdlAudioDummy, OneShotsSoundOverEachOther) {
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.Play({"cash"}, 1.0f);
  audio.Play({"coins"}, 0.5f);
  audio.Play({"unknown"}, 1.0f);
  EXPECT_EQ(audio.playing(), 2);
}

TEST_F(SdlAudioDummy, MutedPlaysNothing) {
  SdlAudio audio;
  audio.Play({"crash"}, 1.0f);
  audio.SetMuted(true);
  EXPECT_EQ(audio.playing(), 0) << "muting silences what sounds";
  audio.Play({"pop"}, 1.0f);
  EXPECT_EQ(audio.playing(), 0);
  audio.SetMuted(false);
  audio.Play({"pop"}, 1.0f);
  EXPECT_EQ(audio.playing(), 1);
}

// The engine's loop takes one voice of its own, goes quiet while muted and comes back unmuted.
TEST_F(SdlAudioDummy, TheLoopSurvivesMutingAndStopsWhenCleared) {
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.SetLoop({"crash"}, 0.3f);
  for (int i = 0; i < 20; ++i) audio.Play({"pop"}, 1.0f);  // one-shots never take its voice
  audio.SetLoop({"crash"}, 0.5f);                          // the same clip: no restart
  EXPECT_EQ(audio.playing(), 16);
  audio.SetMuted(true);
  EXPECT_EQ(audio.playing(), 0);
  audio.SetMuted(false);
  EXPECT_EQ(audio.playing(), 1) << "the loop is back, the one-shots are not";
  audio.SetLoop({}, 0.0f);
  EXPECT_EQ(audio.playing(), 0);
}

}  // namespace
}  // namespace platform
