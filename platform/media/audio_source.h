#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/sound_clip.h"

namespace platform {

// "AudioSource": plays clips through the World's AudioDevice service. Without one (or without
// a clip) nothing plays; that is not an error.
class AudioSource final : public Behaviour {
 public:
  SoundClip clip;
  float volume = 1.0f;  // 0..1
  // Plays its clip whenever its object is shown (becomes active in the hierarchy), the first
  // time included: a notice or an effect that sounds as it appears.
  bool playWhenShown = false;

  void OnUpdate() override;

  // Operation "Play": its own clip at its volume.
  void Play();
  // `clip` at volume × volumeScale; one-shots overlap each other and the own clip.
  void PlayOneShot(const SoundClip& clip, float volumeScale = 1.0f);
  // `clip` on the device's looping voice at volume × volumeScale, until StopLoop.
  void PlayLoop(const SoundClip& clip, float volumeScale = 1.0f);
  void StopLoop();

  static ClassDef Describe();

 private:
  uint64_t lastFrame_ = 0;  // the frame of the last update: a gap means it was hidden
};

}  // namespace platform
