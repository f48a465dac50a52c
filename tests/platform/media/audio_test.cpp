#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>

#include "platform/media/audio_synth.h"
#include "platform/media/mute_setting.h"
#include "platform/media/sdl_audio.h"
#include "platform/media/sound_clip.h"
#include "tests/platform/media/media_fixture.h"

namespace platform {
namespace {

constexpr int kRate = 22050;

struct ClipCase {
  const char* name;
  float minSeconds, maxSeconds;
};

class SynthesisedClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthesisedClip, IsAudibleBoundedAndOfItsLength) {
  const ClipCase& c = GetParam();
  const std::vector<float> s = SynthesiseClip(c.name, kRate);
  const float seconds = static_cast<float>(s.size()) / kRate;
  EXPECT_GE(seconds, c.minSeconds);
  EXPECT_LE(seconds, c.maxSeconds);
  double energy = 0;
  float peak = 0;
  for (float v : s) {
    energy += v * v;
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.05) << "too quiet";
  EXPECT_LT(std::abs(s.back()), 0.05f) << "ends with a click";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, SynthesisedClip,
    ::testing::Values(ClipCase{"pop", 0.05f, 0.3f}, ClipCase{"register", 0.3f, 1.2f},
                      ClipCase{"crash", 0.3f, 1.2f}, ClipCase{"fail", 0.6f, 2.0f},
                      ClipCase{"complete", 0.5f, 2.0f}, ClipCase{"coins", 0.2f, 1.0f},
                      ClipCase{"cash", 0.3f, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynthesisedClip, EveryKnownClipIsMadeAndNothingElse) {
  for (std::string_view name : KnownSoundClips()) {
    EXPECT_FALSE(SynthesiseClip(name, kRate).empty()) << name;
  }
  EXPECT_TRUE(SynthesiseClip("boing", kRate).empty());
}

// Zero crossings per second over a stretch: the pitch, near enough for single notes.
float Crossings(const std::vector<float>& s, float from, float to) {
  const auto a = static_cast<size_t>(from * static_cast<float>(s.size()));
  const auto b = static_cast<size_t>(to * static_cast<float>(s.size()));
  int n = 0;
  for (size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(n) / (static_cast<float>(b - a) / kRate);
}

TEST(SynthesisedClip, FailTuneFallsAndCompleteTuneRises) {
  const std::vector<float> fail = SynthesiseClip("fail", kRate);
  const std::vector<float> complete = SynthesiseClip("complete", kRate);
  EXPECT_GT(Crossings(fail, 0.0f, 0.1f), 1.3f * Crossings(fail, 0.6f, 0.8f));
  EXPECT_LT(1.3f * Crossings(complete, 0.0f, 0.1f), Crossings(complete, 0.6f, 0.8f));
}

TEST(SynthesisedClip, CrashIsNoiseNotATone) {
  // A tone crosses zero at a steady rate; noise crosses far more often than its pitch would.
  EXPECT_GT(Crossings(SynthesiseClip("crash", kRate), 0.05f, 0.3f), 1500.0f);
  EXPECT_LT(Crossings(SynthesiseClip("fail", kRate), 0.0f, 0.5f), 1500.0f);
}

class SdlAudioDummy : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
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

TEST(MuteSetting, RoundTripsAndReadsMissingOrBrokenFilesAsSoundOn) {
  media_test::TempFolder folder;
  const auto file = folder.path() / "settings" / "settings.json";
  EXPECT_FALSE(LoadMuted(file));
  EXPECT_TRUE(SaveMuted(file, true));
  EXPECT_TRUE(LoadMuted(file));
  EXPECT_TRUE(SaveMuted(file, false));
  EXPECT_FALSE(LoadMuted(file));
  for (const char* broken : {"loud\n", "[true]", "{\"muted\": 1}"}) {
    std::ofstream(file) << broken;
    EXPECT_FALSE(LoadMuted(file)) << broken;
  }
}

TEST(MuteSetting, KeepsTheFileOtherSettings) {
  media_test::TempFolder folder;
  const auto file = folder.path() / "settings.json";
  std::ofstream(file) << R"({"fullscreen": true, "muted": false})";
  EXPECT_TRUE(SaveMuted(file, true));
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"fullscreen\": true"), std::string::npos) << text;
  EXPECT_TRUE(LoadMuted(file));
}

}  // namespace
}  // namespace platform
