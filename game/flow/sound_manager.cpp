#include "game/flow/sound_manager.h"

namespace game {

platform::Ref<SoundManager> SoundManager::instance;

platform::ClassDef SoundManager::Describe() {
  return platform::Describe<SoundManager>("SoundManager")
      .Field("_AS", &SoundManager::_AS)
      .Field("levelComplete", &SoundManager::levelComplete)
      .Field("levelFail", &SoundManager::levelFail)
      .Field("vehicleTouch", &SoundManager::vehicleTouch)
      .Field("boxTouch", &SoundManager::boxTouch)
      .Field("cashRegister", &SoundManager::cashRegister)
      .Field("coins", &SoundManager::coins)
      .Field("engine", &SoundManager::engine)
      .Field("engineVolume", &SoundManager::engineVolume);
}

void SoundManager::Validate(std::vector<std::string>& problems) const {
  if (!_AS) problems.emplace_back("_AS: needs the audio source that plays the cues");
}

void SoundManager::OnStart() {
  if (instance) {
    // Only the behaviour goes: its object, audio source included, stays in its scene.
    world().DestroyComponent(*this);
    return;
  }
  instance = this;
  object().SetKeptAcrossLoads();
}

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
  _AS->PlayOneShot(sound, 1.0f);
}

void SoundManager::PlayCue(platform::SoundClip SoundManager::*clip) {
  if (SoundManager* s = instance.get()) s->playMySound(s->*clip);
}

}  // namespace game
