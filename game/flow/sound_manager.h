#pragma once
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/media/audio_source.h"

namespace game {

// The one shared player of the game's sound cues. The first SoundManager to reach its first
// frame serves the whole run and survives scene loads; any later one removes itself.
class SoundManager : public platform::Behaviour {
 public:
  platform::Ref<platform::AudioSource> _AS;
  static platform::Ref<SoundManager> instance;
  platform::SoundClip levelComplete;
  platform::SoundClip levelFail;
  platform::SoundClip vehicleTouch;
  platform::SoundClip boxTouch;
  platform::SoundClip cashRegister;
  platform::SoundClip coins;
  platform::SoundClip engine;  // loops while the vehicle drives
  float engineVolume = 0.25f;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;
  void ValidatePlacement(std::vector<std::string>& problems) const override;

  void OnStart() override;
  void OnUpdate() override;

  // Plays `sound` once on the shared source; cues may overlap. A source that went with its
  // scene plays nothing.
  void playMySound(const platform::SoundClip& sound);

  // A sound cue: plays that clip of the live instance, or nothing when there is none.
  static void PlayCue(platform::SoundClip SoundManager::*clip);
  // The vehicle drives this frame: the engine hums while this is asked every frame, and stops
  // when it is not (released, crashed, scene left) or time is frozen.
  static void KeepEngineRunning();

 private:
  uint64_t engineAsked_ = 0;  // frame of the last KeepEngineRunning
  bool humming_ = false;
};

}  // namespace game
