/*
 * Drives what the player sees and hears at the end of a level and moves on to the next scene.
 * Completion hides the header and brings up its panel after a delay, while failure freezes time
 * and shows its panel at once. The two effect operations share one helper that places a burst
 * relative to an anchor on the Vehicle and plays a sound. Progress lives in the store under
 * "level" and "continueLevelnumber": the next button advances them and OnStart reads them for the
 * label.
 */
#include "game/flow/in_game_ui.h"

#include "game/flow/sound_manager.h"
#include "game/run/vehicle.h"
#include "platform/media/particle_effect.h"
#include "platform/store/store.h"

namespace game {
namespace {
// `cue` is a pointer to a SoundManager member: it names which clip to play, so callers need no
// SoundManager object at hand.
void PlayEffectAbove(platform::World& world, const platform::TemplateRef& effect,
                     const platform::Ref<platform::Object>& anchor, glm::vec3 offset,
                     platform::SoundClip SoundManager::*cue);
}  // namespace

platform::Ref<InGameUI> InGameUI::instance;

platform::ClassDef InGameUI::Describe() {
  return platform::Describe<InGameUI>(
             "InGameUI", "The level's HUD and result panels; without it a level never ends.")
      .Field("levelCompletePanel", &InGameUI::levelCompletePanel,
             "Shown 1.3 s after LevelCompleted.")
      .Field("levelFailedPanel", &InGameUI::levelFailedPanel,
             "Shown by LevelFailed, which also freezes time.")
      .Field("levelCompletedParticle", &InGameUI::levelCompletedParticle,
             "Effect template particleComplete plays 5 m above the money stack.")
      .Field("moneyParticle", &InGameUI::moneyParticle,
             "Effect template MoneyParticle plays 1 m above boxPlacement.")
      .Field("header", &InGameUI::header,
             "The in-level header; hidden when the level completes or fails.")
      .Field("help", &InGameUI::help, "The driving hint; hidden once the player drives.")
      .Field("levelNumber", &InGameUI::levelNumber,
             "Shows \"LEVEL \" and the scene's name from its first frame.")
      .Field("headCount", &InGameUI::headCount,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("ballScore", &InGameUI::ballScore,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("finalBalScore", &InGameUI::finalBalScore,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("failText", &InGameUI::failText,
             "Not read by any rule; kept so that content setting it loads.")
      .Op("LevelCompleted", &InGameUI::LevelCompleted)
      .Op("ActiveLevelCompletePannel", &InGameUI::ActiveLevelCompletePannel)
      .Op("LevelFailed", &InGameUI::LevelFailed)
      .Op("particleComplete", &InGameUI::particleComplete)
      .Op("MoneyParticle", &InGameUI::MoneyParticle)
      .Op("OnRetryButtonPress", &InGameUI::OnRetryButtonPress)
      .Op("OnNextButtonPress", &InGameUI::OnNextButtonPress);
}

void InGameUI::Validate(std::vector<std::string>& problems) const {
  // The lambda keeps each check to one line. The four labels that Describe marks as not read are
  // not asked for, so a scene without them passes.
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
  // The first one created keeps the role; a further one does not replace it while the reference is
  // set.
  if (!instance) instance = this;
}

void InGameUI::OnStart() {
  // departure: level-label-count
  // Once the levels have run out and come at random, the label counts on with the store's
  // count of levels played, so that the 13th is not labelled as the first again.
  platform::Store* store = world().Find<platform::Store>();
  // Scene 0 is the loader, so this is the index of the last level as well as the number of levels:
  // 13 scenes give 12.
  const int32_t lastLevel = world().sceneCount() - 1;
  // Both counters default to 1 and OnNextButtonPress raises them together until "level" reaches
  // lastLevel. With 13 scenes "level" stops at 12 while the other goes on, so the next label reads
  // "LEVEL 13". Without a store the scene's name is used.
  if (store && store->GetInt("level", 1) >= lastLevel) {
    levelNumber->SetText("LEVEL " + std::to_string(store->GetInt("continueLevelnumber", 1)));
  } else {
    levelNumber->SetText("LEVEL " + world().activeSceneName());
  }
}

void InGameUI::LevelCompleted() {
  header->SetActive(false);
  // The call is made by name, so the string has to match the operation registered in Describe;
  // renaming the method alone would break the link.
  world().Invoke(*this, "ActiveLevelCompletePannel", 1.3);
}

void InGameUI::ActiveLevelCompletePannel() {
  levelCompletePanel->SetActive(true);
  world().log().Write("Level Success");
}

void InGameUI::LevelFailed() {
  // Time stays stopped until OnRetryButtonPress sets the scale back to 1; no other method of this
  // class does so.
  world().SetTimeScale(0);
  header->SetActive(false);
  levelFailedPanel->SetActive(true);
  SoundManager::PlayCue(&SoundManager::levelFail);
}

void InGameUI::particleComplete() {
  // The vehicle supplies the anchor, so without one neither the effect nor its sound plays.
  if (!Vehicle::instance) return;
  // The offset is added to the anchor's position: a money stack at height 2 gets its burst at
  // height 7.
  PlayEffectAbove(world(), levelCompletedParticle, Vehicle::instance->stockPlacement, {0, 5, 0},
                  &SoundManager::levelComplete);
}

void InGameUI::MoneyParticle() {
  // Fetched once as a plain pointer, because the choice of anchor below reads several members of
  // the same vehicle.
  const Vehicle* vehicle = Vehicle::instance.get();
  if (!vehicle) return;
  // departure: finale-bursts
  // Once the stacks have left the vehicle the parcel stack's anchor stays at the foot of the
  // stairs, out of view: the bursts go off over the money stack, where the camera looks.
  const auto& anchor = vehicle->stacksLeft() ? vehicle->stockPlacement : vehicle->boxPlacement;
  PlayEffectAbove(world(), moneyParticle, anchor, {0, 1, 0}, &SoundManager::coins);
}

void InGameUI::OnRetryButtonPress() {
  // Lifts the freeze set by LevelFailed, so that the reloaded level does not start with time
  // standing still.
  world().SetTimeScale(1);
  world().RequestSceneLoad(world().activeSceneIndex());
}

// Moves through the scenes in order until "level" reaches the last index, then draws at random.
// With 4 scenes lastLevel is 3: a stored 2 loads the following scene and becomes 3, and from then
// on each press draws from 0 to 2 and leaves "level" alone.
void InGameUI::OnNextButtonPress() {
  platform::Store& store = world().Get<platform::Store>();
  const int32_t lastLevel = world().sceneCount() - 1;
  if (store.GetInt("level", 0) < lastLevel) {
    world().RequestSceneLoad(world().activeSceneIndex() + 1);
    // The default is 1 here, so a first press with nothing stored writes 2.
    store.SetInt("level", store.GetInt("level", 1) + 1);
  } else {
    // Half-open: the loader (0) can be drawn, the last level scene never.
    world().RequestSceneLoad(world().random().Range(0, lastLevel));
  }
  // Counted in both branches, so the number keeps rising after "level" has stopped.
  store.SetInt("continueLevelnumber", store.GetInt("continueLevelnumber", 1) + 1);
}

namespace {
// The position is read now, when the delayed call fires, not when it was scheduled.
void PlayEffectAbove(platform::World& world, const platform::TemplateRef& effect,
                     const platform::Ref<platform::Object>& anchor, glm::vec3 offset,
                     platform::SoundClip SoundManager::*cue) {
  platform::Object& clone = world.Instantiate(effect);
  // Placed before the effects start, so the burst begins at the anchor and not where the template
  // puts the clone.
  clone.node().SetPosition(anchor->node().position() + offset);
  platform::PlayEffects(clone);
  SoundManager::PlayCue(cue);
}
}  // namespace

}  // namespace game
