#include "platform/media/audio_source.h"

#include "platform/core/world.h"
#include "platform/media/audio_device.h"

namespace platform {

ClassDef AudioSource::Describe() {
  return platform::Describe<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("playWhenShown", &AudioSource::playWhenShown)
      .Op("Play", &AudioSource::Play);
}

// Updates run every frame the object is active, so a frame skipped since the last one means
// it was hidden in between.
void AudioSource::OnUpdate() {
  const uint64_t frame = world().frameCount();
  if (playWhenShown && (lastFrame_ == 0 || frame != lastFrame_ + 1)) Play();
  lastFrame_ = frame;
}

void AudioSource::Play() {
  PlayOneShot(clip);
}

void AudioSource::PlayOneShot(const SoundClip& c, float volumeScale) {
  if (c.empty()) return;
  if (AudioDevice* device = world().Find<AudioDevice>()) device->Play(c, volume * volumeScale);
}

void AudioSource::PlayLoop(const SoundClip& c, float volumeScale) {
  if (AudioDevice* device = world().Find<AudioDevice>()) device->SetLoop(c, volume * volumeScale);
}

void AudioSource::StopLoop() {
  if (AudioDevice* device = world().Find<AudioDevice>()) device->SetLoop({}, 0.0f);
}

}  // namespace platform
