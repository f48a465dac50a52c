/*
 * Synthesises the game's clips as float samples at one fixed rate and measures them in place of
 * listening. Length comes from the sample count, loudness from the root mean square, pitch from
 * zero crossings and noisiness from the spread of the gaps between crossings. The parameterised
 * test holds each clip to its own range of seconds; the others compare clips with each other or
 * look at the shape of a single one. RegisterSoundClips and SynthesiseClip must agree, since a
 * clip can be made through either.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/flow/sound_set.h"

namespace game {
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
  // This is the root mean square, not the peak: a steady sine with a peak of 0.1 gives about 0.07
  // and passes, one with a peak of 0.05 gives about 0.035 and fails.
  EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.05) << "too quiet";
  EXPECT_LT(std::abs(s.back()), 0.05f) << "ends with a click";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, SynthesisedClip,
    ::testing::Values(ClipCase{"pop", 0.05f, 0.3f}, ClipCase{"register", 0.3f, 1.2f},
                      ClipCase{"crash", 0.3f, 1.2f}, ClipCase{"fail", 0.6f, 2.0f},
                      ClipCase{"complete", 0.5f, 2.0f}, ClipCase{"coins", 0.2f, 1.0f},
                      ClipCase{"cash", 0.3f, 1.5f}, ClipCase{"cheer", 0.5f, 1.5f},
                      ClipCase{"whoosh", 0.2f, 0.8f}, ClipCase{"hum", 0.5f, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynthesisedClip, EveryRegisteredClipIsMadeAndNothingElse) {
  platform::SoundClipSet set;
  RegisterSoundClips(set);
  // The names are compared as one string, so their order counts too. A new clip needs an entry
  // here and a ClipCase above.
  ASSERT_EQ(set.NameList(),
            "pop, register, crash, fail, complete, coins, cash, cheer, whoosh, hum");
  for (const auto& clip : set.clips()) {
    EXPECT_EQ(clip.synthesise(kRate), SynthesiseClip(clip.name, kRate)) << clip.name;
    EXPECT_FALSE(clip.synthesise(kRate).empty()) << clip.name;
  }
  EXPECT_TRUE(SynthesiseClip("boing", kRate).empty());
}

// Zero crossings per second over a stretch: the pitch, near enough for single notes.
float Crossings(const std::vector<float>& s, float from, float to) {
  // `from` and `to` are fractions of the clip, not seconds: in a clip of 22050 samples, 0.6 to 0.8
  // covers about samples 13230 to 17640, or 0.2 s.
  const auto a = static_cast<size_t>(from * static_cast<float>(s.size()));
  const auto b = static_cast<size_t>(to * static_cast<float>(s.size()));
  int n = 0;
  // A sample of exactly zero counts as positive. A tone crosses twice per period, so the result is
  // about double its frequency: 440 Hz gives some 880.
  for (size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(n) / (static_cast<float>(b - a) / kRate);
}

// How irregular the gaps between zero crossings are: near 0 for a steady tone, high for noise.
float Roughness(const std::vector<float>& s) {
  std::vector<float> gaps;
  size_t last = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0)) {
      // `last` is 0 until the first crossing, which has no gap before it. No crossing can be found
      // at 0, as `i` starts at 1.
      if (last) gaps.push_back(static_cast<float>(i - last));
      last = i;
    }
  }
  // One gap has no spread, and with none the mean would divide by zero.
  if (gaps.size() < 2) return 0.0f;
  double mean = 0, var = 0;
  for (float g : gaps) mean += g;
  mean /= static_cast<double>(gaps.size());
  for (float g : gaps) var += (g - mean) * (g - mean);
  // Dividing by the mean takes the pitch out of the measure. Gaps of 10 and 30 have mean 20 and
  // deviation 10, which gives 0.5.
  return static_cast<float>(std::sqrt(var / static_cast<double>(gaps.size())) / mean);
}

// Every cue must be told apart by ear: no two clips share their length, their pitch and how
// noisy they are.
TEST(SynthesisedClip, EveryClipIsDistinct) {
  struct Print {
    std::string_view name;
    float seconds, crossings, roughness;
  };
  platform::SoundClipSet set;
  RegisterSoundClips(set);
  std::vector<Print> prints;
  for (const auto& clip : set.clips()) {
    const std::vector<float> s = clip.synthesise(kRate);
    prints.push_back(
        {clip.name, static_cast<float>(s.size()) / kRate, Crossings(s, 0.0f, 1.0f), Roughness(s)});
  }
  // Near means within 15 % of the larger value: 1.0 and 0.9 are near, 1.0 and 0.8 are not.
  auto near = [](float a, float b) { return std::abs(a - b) < 0.15f * std::max(a, b); };
  for (size_t a = 0; a < prints.size(); ++a) {
    for (size_t b = a + 1; b < prints.size(); ++b) {
      const Print& x = prints[a];
      const Print& y = prints[b];
      EXPECT_FALSE(near(x.seconds, y.seconds) && near(x.crossings, y.crossings) &&
                   near(x.roughness, y.roughness))
          << x.name << " and " << y.name << ": " << x.seconds << " s, " << x.crossings << "/s, "
          << x.roughness << " against " << y.seconds << " s, " << y.crossings << "/s, "
          << y.roughness;
    }
  }
}

// The engine hum repeats for as long as the vehicle drives: its end must meet its start.
TEST(SynthesisedClip, HumLoopsWithoutAClick) {
  const std::vector<float> hum = SynthesiseClip("hum", kRate);
  ASSERT_GT(hum.size(), 2u);
  // The first step shows how much neighbouring samples differ in normal play. The jump from the
  // last sample back to the first may be twice that, plus a little for a very flat start.
  const float step = std::abs(hum[1] - hum[0]);
  EXPECT_LT(std::abs(hum.front() - hum.back()), 2.0f * step + 1e-3f);
  EXPECT_LT(Crossings(hum, 0.0f, 1.0f), 400.0f) << "a low hum";
}

TEST(SynthesisedClip, FailTuneFallsAndCompleteTuneRises) {
  const std::vector<float> fail = SynthesiseClip("fail", kRate);
  const std::vector<float> complete = SynthesiseClip("complete", kRate);
  // The margin of 1.3 keeps a slight wobble from passing as a fall: with 800 crossings per second
  // at the start, the later stretch must stay below about 615.
  EXPECT_GT(Crossings(fail, 0.0f, 0.1f), 1.3f * Crossings(fail, 0.6f, 0.8f));
  EXPECT_LT(1.3f * Crossings(complete, 0.0f, 0.1f), Crossings(complete, 0.6f, 0.8f));
}

TEST(SynthesisedClip, CrashIsNoiseNotATone) {
  // A tone crosses zero at a steady rate; noise crosses far more often than its pitch would.
  EXPECT_GT(Crossings(SynthesiseClip("crash", kRate), 0.05f, 0.3f), 1500.0f);
  // The same limit from the other side: a tune has to stay under the rate that the crash exceeds.
  EXPECT_LT(Crossings(SynthesiseClip("fail", kRate), 0.0f, 0.5f), 1500.0f);
}

}  // namespace
}  // namespace game
