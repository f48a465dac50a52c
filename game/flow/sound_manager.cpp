#include "game/flow/sound_manager.h"

namespace game {

platform::Ref<SoundManager> SoundManager::instance;

platform::ClassDef SoundManager::Describe() {
  return platform::Describe<SoundManager>(
             "SoundManager", "The shared player of the six sound cues; survives scene loads.")
      .Field("_AS", &SoundManager::_AS,
             "The audio source that plays every cue and the engine; on this object or below it.")
      .Field("levelComplete", &SoundManager::levelComplete,
             "Cue played with the completion effect.")
      .Field("levelFail", &SoundManager::levelFail, "Cue played when the failed panel shows.")
      .Field("vehicleTouch", &SoundManager::vehicleTouch,
             "Cue played when the vehicle touches a \"Car\".")
      .Field("boxTouch", &SoundManager::boxTouch, "Cue played when the vehicle picks up a parcel.")
      .Field("cashRegister", &SoundManager::cashRegister,
             "Cue played when parcels are cashed in at the gate.")
      .Field("coins", &SoundManager::coins, "Cue played with every money effect.")
      .Field("engine", &SoundManager::engine,
             "Loop played while the vehicle drives; empty: no engine sound.")
      .Field("engineVolume", &SoundManager::engineVolume,
             "0..1, times the audio source's volume, for the engine loop.");
}

void SoundManager::Validate(std::vector<std::string>& problems) const {
  if (!_AS) problems.emplace_back("_AS: needs the audio source that plays the cues");
}

void SoundManager::ValidatePlacement(std::vector<std::string>& problems) const {
  // Its object survives scene loads (moved to the root first); the rest of its scene does not.
  if (!_AS) return;
  for (const platform::Node* n = &_AS->node(); n; n = n->parent()) {
    if (n == &node()) return;
  }
  const std::string elsewhere = _AS->object().path();
  problems.push_back(
      "_AS: the audio source must be on the SoundManager's object or below it, not on \"" +
      elsewhere + "\", which goes at the next scene load");
}

void SoundManager::OnStart() {
  if (instance) {
    // Only the behaviour goes: its object, audio source included, stays in its scene.
    world().DestroyComponent(*this);
    return;
  }
  instance = this;
  // departure: sound-manager-root
  // Only this object survives, not the rest of the tree it was placed in.
  node().SetParent(nullptr, true);
  object().SetKeptAcrossLoads();
}

// departure: engine-hum
// The asking behaviour may update before or after this one in a frame: one frame of slack.
void SoundManager::OnUpdate() {
  const uint64_t frame = world().frameCount();
  const bool want = !engine.empty() && engineAsked_ > 0 && frame - engineAsked_ <= 1 &&
                    world().timeScale() > 0.0f;
  if (want == humming_) return;
  humming_ = want;
  if (want) {
    _AS->PlayLoop(engine, engineVolume);
  } else {
    _AS->StopLoop();
  }
}

void SoundManager::KeepEngineRunning() {
  if (SoundManager* s = instance.get()) s->engineAsked_ = s->world().frameCount();
}

void SoundManager::playMySound(const platform::SoundClip& sound) {
  if (platform::AudioSource* source = _AS.get()) source->PlayOneShot(sound, 1.0f);
}

void SoundManager::PlayCue(platform::SoundClip SoundManager::*clip) {
  if (SoundManager* s = instance.get()) s->playMySound(s->*clip);
}

}  // namespace game
