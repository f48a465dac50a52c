/*
 * Turns requests for sound into calls on the World's AudioDevice, looked up anew each time, so
 * having no device just means silence. OnUpdate and Play both end in PlayOneShot, while PlayLoop
 * and StopLoop drive the device's looping voice. Volume is multiplied in at the call, so a later
 * change to it is not passed on.
 */
#include "platform/media/audio_source.h"

#include "platform/core/world.h"
#include "platform/media/audio_device.h"

namespace platform {

ClassDef AudioSource::Describe() {
  return platform::Describe<AudioSource>(
             "AudioSource",
             "Plays a sound clip; the sound manager and cash pickups play through one.")
      .Field("clip", &AudioSource::clip, "The clip Play and playWhenShown play; empty: silent.")
      .Field("volume", &AudioSource::volume, "0..1; scales every sound played through this source.")
      .Field("playWhenShown", &AudioSource::playWhenShown,
             "true: plays the clip each time its object is shown, at first too.")
      .Op("Play", &AudioSource::Play);
}

// Updates run every frame the object is active, so a frame skipped since the last one means
// it was hidden in between.
void AudioSource::OnUpdate() {
  const uint64_t frame = world().frameCount();
  // Updated in frames 7 and 8, then hidden until 12: 12 is not 8 + 1, so the clip plays; 13
  // follows 12, so it does not.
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
  // An empty clip is passed on, unlike in PlayOneShot, because to the device it means silencing
  // the loop.
  if (AudioDevice* device = world().Find<AudioDevice>()) device->SetLoop(c, volume * volumeScale);
}

// The device has one looping voice, so this also ends a loop that another source started.
void AudioSource::StopLoop() {
  if (AudioDevice* device = world().Find<AudioDevice>()) device->SetLoop({}, 0.0f);
}

}  // namespace platform
