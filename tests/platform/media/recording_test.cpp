#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/media/audio_source.h"
#include "platform/media/recording_audio.h"
#include "platform/media/recording_screen.h"

namespace platform {
namespace {

TEST(RecordingAudio, RecordsEachPlayWithFrameClipAndVolume) {
  World world;
  RecordingAudio audio(world);
  // Declared after audio and so destroyed before it, while the device it names still exists.
  const Hook provided = world.Provide<AudioDevice>(&audio);
  auto& source = world.CreateObject("Sound").Add<AudioSource>();
  source.clip = {"pop"};
  source.volume = 0.5f;
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  source.Play();
  // The one-shot's scale multiplies the source's volume: 0.5 times 0.5 gives the 0.25 expected
  // below.
  source.PlayOneShot({"cash"}, 0.5f);
  source.PlayOneShot({"coins"});

  ASSERT_EQ(audio.played().size(), 3u);
  EXPECT_EQ(audio.played()[0].frame, 2u);
  EXPECT_EQ(audio.played()[0].clip, "pop");
  EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.5f);
  EXPECT_EQ(audio.played()[1].clip, "cash");
  EXPECT_FLOAT_EQ(audio.played()[1].volume, 0.25f);
  EXPECT_EQ(audio.played()[2].clip, "coins");
  EXPECT_EQ(audio.CountOf("cash"), 1);
}

TEST(RecordingAudio, MarksPlaysWhileMuted) {
  RecordingAudio audio;
  audio.SetMuted(true);
  audio.Play({"crash"}, 1.0f);
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_TRUE(audio.played()[0].muted);
}

TEST(RecordingAudio, KeepsOnlyTheRecentPlaysButCountsThemAll) {
  RecordingAudio audio;
  // The list is bounded but the counts are not. If kKept were 10, 37 alternating plays and the
  // crash would leave 10 entries, the crash last, while cash and pop together still count 37.
  // CountOf therefore cannot be worked out from played().
  const size_t total = 3 * RecordingAudio::kKept + 7;
  for (size_t i = 0; i < total; ++i) audio.Play({i % 2 ? "pop" : "cash"}, 1.0f);
  audio.Play({"crash"}, 0.5f);

  EXPECT_EQ(audio.played().size(), RecordingAudio::kKept);
  EXPECT_EQ(audio.played().back().clip, "crash");
  EXPECT_EQ(audio.CountOf("cash") + audio.CountOf("pop"), static_cast<int>(total));
  EXPECT_EQ(audio.CountOf("crash"), 1);
  audio.Clear();
  EXPECT_TRUE(audio.played().empty());
  EXPECT_EQ(audio.CountOf("pop"), 0);
}

TEST(AudioSource, PlaysNothingWithoutADeviceOrClip) {
  World world;
  auto& source = world.CreateObject("Sound").Add<AudioSource>();
  source.clip = {"pop"};
  source.Play();  // no device: silently nothing

  RecordingAudio audio(world);
  const Hook provided = world.Provide<AudioDevice>(&audio);
  // The device is present now, so the empty clip alone has to stop the play.
  source.clip = {};
  source.Play();
  EXPECT_TRUE(audio.played().empty());
}

TEST(RecordingScreen, RecordsCapturesAndKeepsItsSize) {
  RecordingScreen screen;
  EXPECT_EQ(screen.width(), 540);
  EXPECT_EQ(screen.height(), 960);
  screen.Capture("shot-1.png", 5);
  screen.Capture("shot-2.png", 1);
  ASSERT_EQ(screen.captures().size(), 2u);
  EXPECT_EQ(screen.captures()[0].fileName, "shot-1.png");
  EXPECT_EQ(screen.captures()[0].multiplier, 5);
  EXPECT_EQ(screen.captures()[1].multiplier, 1);
  RecordingScreen wide(1920, 1080);
  EXPECT_EQ(wide.width(), 1920);
}

}  // namespace
}  // namespace platform
