#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/media/audio_device.h"

namespace platform {

class World;

struct PlayedSound {
  uint64_t frame = 0;  // World::frameCount() when it was asked for
  std::string clip;
  float volume = 1.0f;
  bool muted = false;  // the device was muted, so nothing was heard
};

// The headless audio device: makes no sound; counts every play, muted ones included, and keeps
// the most recent `kKept` of them, so that a long headless session stays in constant memory.
class RecordingAudio final : public AudioDevice {
 public:
  static constexpr size_t kKept = 1024;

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

  // The most recent plays, oldest first.
  [[nodiscard]] const std::deque<PlayedSound>& played() const { return played_; }
  // How many plays of `clip` there were since the start (or the last Clear).
  [[nodiscard]] int CountOf(std::string_view clip) const;
  void Clear();

 private:
  const World* world_ = nullptr;
  bool muted_ = false;
  std::deque<PlayedSound> played_;
  std::map<std::string, int, std::less<>> counts_;  // one entry per clip name the content has
  std::string loop_;
  float loopVolume_ = 0.0f;
};

}  // namespace platform
