#include "game/flow/sound_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

namespace game {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A growing buffer that voices are mixed into at a time offset.
class Mix {
 public:
  Mix(int rate, float seconds) : rate_(rate), samples_(static_cast<size_t>(seconds * rate), 0.0f) {}
  [[nodiscard]] int rate() const { return rate_; }
  void Add(float atSeconds, float value, size_t i) {
    const size_t at = static_cast<size_t>(atSeconds * rate_) + i;
    if (at < samples_.size()) samples_[at] += value;
  }
  // Scales the peak to `peak` so every clip sits at the same loudness ceiling.
  std::vector<float> Finish(float peak) {
    float m = 0.0f;
    for (float s : samples_) m = std::max(m, std::abs(s));
    if (m > 0.0f) {
      for (float& s : samples_) s *= peak / m;
    }
    return std::move(samples_);
  }

 private:
  int rate_;
  std::vector<float> samples_;
};

// Deterministic white noise in -1..1 (xorshift).
class Noise {
 public:
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xFFFFFF) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t state_ = 0x9E3779B9u;
};

// A tone whose pitch glides from f0 to f1, with a short attack and an exponential decay;
// `bright` adds odd harmonics (a soft square) for the tunes.
void Tone(Mix& mix, float at, float seconds, float f0, float f1, float decay, float gain,
          float bright = 0.0f) {
  const int n = static_cast<int>(seconds * mix.rate());
  float phase = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / mix.rate();
    const float f = f0 + (f1 - f0) * (t / seconds);
    phase += kTwoPi * f / mix.rate();
    const float attack = std::min(1.0f, t / 0.004f);
    const float release = std::min(1.0f, (seconds - t) / 0.01f);
    const float env = attack * release * std::exp(-t * decay);
    const float wave =
        std::sin(phase) + bright * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
    mix.Add(at, gain * env * wave, static_cast<size_t>(i));
  }
}

// A bell: a few inharmonic partials that die away at different rates.
void Bell(Mix& mix, float at, float seconds, float f, float gain) {
  Tone(mix, at, seconds, f, f, 6.0f, gain);
  Tone(mix, at, seconds, f * 2.76f, f * 2.76f, 11.0f, gain * 0.45f);
  Tone(mix, at, seconds, f * 5.40f, f * 5.40f, 18.0f, gain * 0.2f);
}

void NoiseBurst(Mix& mix, float at, float seconds, float decay, float smoothing, float gain) {
  Noise noise;
  const int n = static_cast<int>(seconds * mix.rate());
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / mix.rate();
    low += smoothing * (noise.Next() - low);  // one-pole low-pass: a duller, heavier crash
    mix.Add(at, gain * std::exp(-t * decay) * low, static_cast<size_t>(i));
  }
}

float Note(int semitonesFromA4) {
  return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

std::vector<float> Pop(int rate) {
  Mix m(rate, 0.12f);
  Tone(m, 0.0f, 0.11f, 950.0f, 260.0f, 28.0f, 1.0f);
  return m.Finish(0.8f);
}

std::vector<float> Register(int rate) {
  Mix m(rate, 0.75f);
  NoiseBurst(m, 0.0f, 0.03f, 120.0f, 0.6f, 0.5f);  // the drawer's click
  Bell(m, 0.03f, 0.7f, 1760.0f, 1.0f);
  Bell(m, 0.03f, 0.7f, 2217.0f, 0.6f);
  return m.Finish(0.8f);
}

std::vector<float> Crash(int rate) {
  Mix m(rate, 0.7f);
  NoiseBurst(m, 0.0f, 0.7f, 6.0f, 0.25f, 1.0f);
  Tone(m, 0.0f, 0.35f, 110.0f, 45.0f, 9.0f, 0.8f);  // the thump under the noise
  return m.Finish(0.85f);
}

// A short tune from note offsets (semitones from A4), each `step` seconds, the last held.
std::vector<float> Tune(int rate, std::initializer_list<int> notes, float step) {
  const float last = step * 3.0f;
  Mix m(rate, step * static_cast<float>(notes.size() - 1) + last);
  float at = 0.0f;
  size_t i = 0;
  for (int n : notes) {
    const bool final = ++i == notes.size();
    Tone(m, at, final ? last : step * 1.1f, Note(n), Note(n), final ? 3.0f : 5.0f, 1.0f, 0.6f);
    at += step;
  }
  return m.Finish(0.75f);
}

std::vector<float> Coins(int rate) {
  Mix m(rate, 0.5f);
  const float pings[][2] = {{0.0f, 2637.0f}, {0.07f, 3136.0f}, {0.15f, 2794.0f}, {0.22f, 3520.0f}};
  for (const auto& p : pings) Bell(m, p[0], 0.25f, p[1], 0.7f);
  return m.Finish(0.7f);
}

std::vector<float> Cash(int rate) {
  Mix m(rate, 0.9f);
  Bell(m, 0.0f, 0.5f, Note(31), 1.0f);    // E6
  Bell(m, 0.12f, 0.75f, Note(39), 1.0f);  // C7
  return m.Finish(0.8f);
}

// A small crowd: noise shaped into breathy "yay"s with a few voices gliding up under it.
std::vector<float> Cheer(int rate) {
  Mix m(rate, 1.1f);
  Noise noise;
  const int n = static_cast<int>(1.05f * rate);
  float low = 0.0f, band = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    low += 0.35f * (noise.Next() - low);
    band += 0.5f * (low - band);  // the difference of two low-passes: a band around voices
    const float swell = std::min(1.0f, t / 0.12f) * std::exp(-t * 2.2f);
    const float flutter = 0.75f + 0.25f * std::sin(kTwoPi * 7.0f * t);
    m.Add(0.0f, 0.9f * swell * flutter * (low - band), static_cast<size_t>(i));
  }
  const float voices[][3] = {
      {0.0f, 420.0f, 640.0f}, {0.05f, 530.0f, 760.0f}, {0.1f, 350.0f, 560.0f}};
  for (const auto& v : voices) Tone(m, v[0], 0.55f, v[1], v[2], 4.0f, 0.18f, 0.5f);
  return m.Finish(0.75f);
}

// A close call: a quick rising then falling rush of air.
std::vector<float> Whoosh(int rate) {
  Mix m(rate, 0.45f);
  Noise noise;
  const int n = static_cast<int>(0.44f * rate);
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float shape = std::sin(std::numbers::pi_v<float> * t / 0.44f);
    low += (0.05f + 0.4f * shape) * (noise.Next() - low);  // opens and closes like a pass-by
    m.Add(0.0f, shape * shape * low, static_cast<size_t>(i));
  }
  Tone(m, 0.05f, 0.3f, 900.0f, 500.0f, 6.0f, 0.15f);
  return m.Finish(0.7f);
}

// The engine: a low, soft hum made of whole periods so that it loops without a click.
std::vector<float> Hum(int rate) {
  constexpr float kBase = 55.0f;  // every partial a whole number of times this in a second
  std::vector<float> s(static_cast<size_t>(rate));
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float throb = 0.8f + 0.2f * std::sin(kTwoPi * 8.0f * t);
    s[i] = throb * (0.6f * std::sin(kTwoPi * kBase * t) + 0.3f * std::sin(kTwoPi * 2 * kBase * t) +
                    0.1f * std::sin(kTwoPi * 3 * kBase * t));
  }
  return s;
}

std::vector<float> Fail(int rate) {
  return Tune(rate, {-2, -5, -9, -14}, 0.18f);
}

std::vector<float> Complete(int rate) {
  return Tune(rate, {3, 7, 10, 15}, 0.13f);
}

// Every clip of the game by the name scenes use.
constexpr std::pair<std::string_view, std::vector<float> (*)(int)> kClips[] = {
    {"pop", Pop},   {"register", Register}, {"crash", Crash},
    {"fail", Fail}, {"complete", Complete}, {"coins", Coins},
    {"cash", Cash}, {"cheer", Cheer},       {"whoosh", Whoosh},
    {"hum", Hum}};

}  // namespace

std::vector<float> SynthesiseClip(std::string_view name, int sampleRate) {
  if (sampleRate <= 0) return {};
  for (const auto& [clip, make] : kClips) {
    if (clip == name) return make(sampleRate);
  }
  return {};
}

void RegisterSoundClips(platform::SoundClipSet& set) {
  for (const auto& [clip, make] : kClips) set.Add({std::string(clip), make});
}

}  // namespace game
