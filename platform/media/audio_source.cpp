#include "platform/media/audio_source.h"

#include "platform/core/world.h"
#include "platform/media/audio_device.h"

namespace platform {

ClassDef AudioSource::Describe() {
  return platform::Describe<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Op("Play", &AudioSource::Play);
}

void AudioSource::Play() {
  PlayOneShot(clip);
}

void AudioSource::PlayOneShot(const SoundClip& c, float volumeScale) {
  if (c.empty()) return;
  if (AudioDevice* device = world().Find<AudioDevice>()) device->Play(c, volume * volumeScale);
}

}  // namespace platform
