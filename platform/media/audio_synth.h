#pragma once
#include <string_view>
#include <vector>

namespace platform {

// The game's clips, made from oscillators and noise at start (no sound file ships with the
// game). Mono samples in -1..1 at `sampleRate` Hz; empty for a name that is not a known clip
// (see KnownSoundClips). Deterministic: the same name and rate give the same samples.
[[nodiscard]] std::vector<float> SynthesiseClip(std::string_view name, int sampleRate);

}  // namespace platform
