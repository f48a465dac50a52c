#pragma once
#include "platform/media/sound_clip.h"

namespace platform {

// Plays the game's clips; a World service (World::Provide<AudioDevice>). Plays overlap: every
// call starts a new voice. A muted device accepts plays and makes no sound.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // `volume` 0..1 (clamped). An empty or unknown clip plays nothing.
  virtual void Play(const SoundClip& clip, float volume) = 0;
  // The one looping voice (the engine's hum): repeats `clip` at `volume` until changed; an empty
  // clip silences it. Asking again for the clip that loops only changes its volume. Muting
  // silences it too, and unmuting brings it back.
  virtual void SetLoop(const SoundClip& clip, float volume) = 0;
  virtual void SetMuted(bool muted) = 0;
  [[nodiscard]] virtual bool muted() const = 0;
};

}  // namespace platform
