#pragma once
#include <string_view>
#include <vector>

#include "platform/media/sound_clip.h"

namespace game {

// The game's clips, made from oscillators and noise at start (no sound file ships with the
// game): "pop", "register", "crash", "fail", "complete", "coins", "cash", "cheer", "whoosh",
// "hum" (a loop).
void RegisterSoundClips(platform::SoundClipSet& set);

// Mono samples of a clip in -1..1 at `sampleRate` Hz; empty for a name that is not one of the
// game's clips. Deterministic: the same name and rate give the same samples.
[[nodiscard]] std::vector<float> SynthesiseClip(std::string_view name, int sampleRate);

}  // namespace game
