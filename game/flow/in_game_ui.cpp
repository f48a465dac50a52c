/*
 * Shows how a level ends and moves the player on to the next scene. A completed level hides the
 * header at once and brings up its panel after a delay, while a failed one stops the game clock
 * and shows its panel immediately. The retry and next buttons then request a scene, with progress
 * kept in the store under "level" and "continueLevelnumber". The two effects share one helper,
 * which places a clone relative to an object of the vehicle and plays a sound with it.
 */
#include "game/flow/in_game_ui.h"

#include "game/flow/sound_manager.h"
#include "game/run/vehicle.h"
#include "platform/media/particle_effect.h"
#include "platform/store/store.h"

namespace game {
namespace {
// Declared here because the methods below call it before its definition at the end. The cue is a
// pointer to a SoundManager member, so a caller names a clip without needing a SoundManager
// object.
void PlayEffectAbove(platform::World& world, const platform::TemplateRef& effect,
                     const platform::Ref<platform::Object>& anchor, glm::vec3 offset,
                     platform::SoundClip SoundManager::*cue);
}  // namespace

platform::Ref<InGameUI> InGameUI::instance;

platform::ClassDef InGameUI::Describe() {
  return platform::Describe<InGameUI>("InGameUI")
      .Field("levelCompletePanel", &InGameUI::levelCompletePanel)
      .Field("levelFailedPanel", &InGameUI::levelFailedPanel)
      .Field("levelCompletedParticle", &InGameUI::levelCompletedParticle)
      .Field("moneyParticle", &InGameUI::moneyParticle)
      .Field("header", &InGameUI::header)
      .Field("help", &InGameUI::help)
      .Field("levelNumber", &InGameUI::levelNumber)
      .Field("headCount", &InGameUI::headCount)
      .Field("ballScore", &InGameUI::ballScore)
      .Field("finalBalScore", &InGameUI::finalBalScore)
      .Field("failText", &InGameUI::failText)
      .Op("LevelCompleted", &InGameUI::LevelCompleted)
      .Op("ActiveLevelCompletePannel", &InGameUI::ActiveLevelCompletePannel)
      .Op("LevelFailed", &InGameUI::LevelFailed)
      .Op("particleComplete", &InGameUI::particleComplete)
      .Op("MoneyParticle", &InGameUI::MoneyParticle)
      .Op("OnRetryButtonPress", &InGameUI::OnRetryButtonPress)
      .Op("OnNextButtonPress", &InGameUI::OnNextButtonPress);
}

void InGameUI::Validate(std::vector<std::string>& problems) const {
  // Collects every missing field instead of stopping at the first, so one run lists them all.
  auto need = [&](bool set, const char* field, const char* what) {
    if (!set) problems.push_back(std::string(field) + ": needs " + what);
  };
  need(bool(levelCompletePanel), "levelCompletePanel", "the level-complete panel");
  need(bool(levelFailedPanel), "levelFailedPanel", "the level-failed panel");
  need(bool(levelCompletedParticle), "levelCompletedParticle", "the completion effect template");
  need(bool(moneyParticle), "moneyParticle", "the money effect template");
  need(bool(header), "header", "the in-level header");
  need(bool(help), "help", "the driving hint");
  need(bool(levelNumber), "levelNumber", "the text label of the level");
}

void InGameUI::OnCreated() {
  // The first interface created keeps the role; a later one does not replace it.
  if (!instance) instance = this;
}

void InGameUI::OnStart() {
  levelNumber->SetText("LEVEL " + world().activeSceneName());
}

void InGameUI::LevelCompleted() {
  header->SetActive(false);
  // Found by its operation name, so this string must match the one registered in Describe. The 1.3
  // delay leaves the view free for a moment before the panel covers it.
  world().Invoke(*this, "ActiveLevelCompletePannel", 1.3);
}

void InGameUI::ActiveLevelCompletePannel() {
  levelCompletePanel->SetActive(true);
  world().log().Write("Level Success");
}

void InGameUI::LevelFailed() {
  // Stops scaled time behind the panel; OnRetryButtonPress has to set it back to 1, or the
  // reloaded level would start frozen.
  world().SetTimeScale(0);
  header->SetActive(false);
  levelFailedPanel->SetActive(true);
  SoundManager::PlayCue(&SoundManager::levelFail);
}

void InGameUI::particleComplete() {
  // The effect is placed relative to the vehicle's objects, so without a vehicle there is neither
  // effect nor sound.
  if (!Vehicle::instance) return;
  PlayEffectAbove(world(), levelCompletedParticle, Vehicle::instance->stockPlacement, {0, 5, 0},
                  &SoundManager::levelComplete);
}

void InGameUI::MoneyParticle() {
  if (!Vehicle::instance) return;
  PlayEffectAbove(world(), moneyParticle, Vehicle::instance->boxPlacement, {0, 1, 0},
                  &SoundManager::coins);
}

void InGameUI::OnRetryButtonPress() {
  world().SetTimeScale(1);
  world().RequestSceneLoad(world().activeSceneIndex());
}

void InGameUI::OnNextButtonPress() {
  platform::Store& store = world().Get<platform::Store>();
  // Scene 0 is the loader, so the last level's index is the scene count minus one. With four
  // scenes that is 3: a stored level of 2 loads the following scene and stores 3, while a stored 3
  // draws from 0 to 2 and stays 3.
  const int32_t lastLevel = world().sceneCount() - 1;
  if (store.GetInt("level", 0) < lastLevel) {
    world().RequestSceneLoad(world().activeSceneIndex() + 1);
    store.SetInt("level", store.GetInt("level", 1) + 1);
  } else {
    // Half-open: the loader (0) can be drawn, the last level scene never.
    world().RequestSceneLoad(world().random().Range(0, lastLevel));
  }
  // Counts on in both cases, so it keeps rising after "level" has stopped at the last scene.
  store.SetInt("continueLevelnumber", store.GetInt("continueLevelnumber", 1) + 1);
}

namespace {
// The position is read now, when the delayed call fires, not when it was scheduled.
void PlayEffectAbove(platform::World& world, const platform::TemplateRef& effect,
                     const platform::Ref<platform::Object>& anchor, glm::vec3 offset,
                     platform::SoundClip SoundManager::*cue) {
  platform::Object& clone = world.Instantiate(effect);
  clone.node().SetPosition(anchor->node().position() + offset);
  platform::PlayEffects(clone);
  SoundManager::PlayCue(cue);
}
}  // namespace

}  // namespace game
