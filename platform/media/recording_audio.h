#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/audio_device.h"

namespace platform {

class World;

struct PlayedSound {
  uint64_t frame = 0;  // World::frameCount() when it was asked for
  std::string clip;
  float volume = 1.0f;
  bool muted = false;  // the device was muted, so nothing was heard
};

// The headless audio device: makes no sound and records every play, muted ones included.
class RecordingAudio final : public AudioDevice {
 public:
  RecordingAudio() = default;
  // Plays are stamped with the frame number of `world`, which must outlive this device.
  explicit RecordingAudio(const World& world) : world_(&world) {}

  void Play(const SoundClip& clip, float volume) override;
  void SetLoop(const SoundClip& clip, float volume) override;
  void SetMuted(bool muted) override { muted_ = muted; }
  // The clip looping now ("" for none) and its volume.
  [[nodiscard]] const std::string& loop() const { return loop_; }
  [[nodiscard]] float loopVolume() const { return loopVolume_; }
  [[nodiscard]] bool muted() const override { return muted_; }

  [[nodiscard]] const std::vector<PlayedSound>& played() const { return played_; }
  // How many plays of `clip` were recorded.
  [[nodiscard]] int CountOf(std::string_view clip) const;
  void Clear() { played_.clear(); }

 private:
  const World* world_ = nullptr;
  bool muted_ = false;
  std::vector<PlayedSound> played_;
  std::string loop_;
  float loopVolume_ = 0.0f;
};

}  // namespace platform
