#pragma once
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/sound_clip.h"

namespace platform {

// "AudioSource": plays clips through the World's AudioDevice service. Without one (or without
// a clip) nothing plays; that is not an error.
class AudioSource final : public Component {
 public:
  SoundClip clip;
  float volume = 1.0f;  // 0..1

  // Operation "Play": its own clip at its volume.
  void Play();
  // `clip` at volume × volumeScale; one-shots overlap each other and the own clip.
  void PlayOneShot(const SoundClip& clip, float volumeScale = 1.0f);

  static ClassDef Describe();
};

}  // namespace platform
