#pragma once
#include <memory>
#include <string>

#include "platform/media/audio_device.h"

namespace platform {

// The audio device of the window: SDL2_mixer playing the clips synthesised at start (see
// audio_synth.h), each play on a free voice of 16, so one-shots sound over each other. Without
// a sound device it runs silent and says so in one line of the error report (the sound library's
// own complaints are kept quiet); plays are then ignored. Voice 0 is kept for the loop.
class SdlAudio final : public AudioDevice {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(const SoundClip& clip, float volume) override;
  void SetLoop(const SoundClip& clip, float volume) override;
  void SetMuted(bool muted) override;
  [[nodiscard]] bool muted() const override { return muted_; }
  [[nodiscard]] bool hasDevice() const;
  // Voices sounding now.
  [[nodiscard]] int playing() const;

 private:
  struct Impl;
  void StartLoop();
  std::unique_ptr<Impl> impl_;
  bool muted_ = false;
  std::string loop_;
  float loopVolume_ = 0.0f;
};

}  // namespace platform
