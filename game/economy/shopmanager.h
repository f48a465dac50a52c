/*
 * Holds the selector's state as an index into two parallel lists plus references to the widgets
 * that reflect it. Registration is split in two: a shared template lists the fields and
 * operations, and each concrete class supplies its own name and description through Describe. The
 * public operations change the state, and the private helpers turn it into what the player sees.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/player_blue_script.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"
#include "platform/media/button.h"
#include "platform/media/text_label.h"

namespace game {

// The vehicle skin selector: browse skins with wrap-around, buy one with "Cash", start play.
// `ForPlayerSelecter` is the same selector under its second scene name.
class shopmanager : public platform::Behaviour {
 public:
  // Has to stay within both lists, since the operations index with it unchecked; with 3 skins that
  // is 0 to 2.
  int32_t currentskateIndex = 0;
  std::vector<platform::Ref<platform::Object>> skateModels;
  // Entry i belongs to model i. Each record's isUnlocked is a working copy of the store, filled by
  // OnStart and set by UnlockBus.
  std::vector<PlayerBlueScript> skates;
  platform::Ref<platform::Button> buyButton;  // carries the price label
  platform::Ref<platform::Object> playbutton;
  platform::Ref<platform::Object> playbutton1;
  platform::Ref<platform::Object> UnlockedSucsfuly;
  platform::Ref<platform::TextLabel> cashAmountLabel;

  void OnStart() override;
  void OnUpdate() override;

  void ChangeNext();
  void ChangePrevious();
  void UnlockBus();
  void playGame();
  void playGame2();
  void Play();

  void Validate(std::vector<std::string>& problems) const override;

  static platform::ClassDef Describe();

 protected:
  // The one declaration of the selector's fields and operations, under either scene name.
  template <class C>
  static platform::ClassDef DescribeAs(std::string name, platform::Meaning meaning);

 private:
  void UpdateUI();
  // Only activates the given model; the caller has to hide the previous one first.
  void ShowModel(int32_t index);
  void LeaveForScene(int32_t index);
  platform::Sequence coroutine1();
};

// C is the class being registered, while the member pointers name shopmanager, so C is shopmanager
// itself or a class derived from it. The body stands in the header so that a derived class's
// source file can instantiate it. A field or operation added here appears under every name
// registered this way.
template <class C>
platform::ClassDef shopmanager::DescribeAs(std::string name, platform::Meaning meaning) {
  return platform::Describe<C>(std::move(name), meaning)
      .Field("currentskateIndex", &shopmanager::currentskateIndex,
             "The skin shown; replaced on its first frame by \"SelectCar\" (0 when out of range).")
      .Field("skateModels", &shopmanager::skateModels,
             "One model per skin; only the current one shows, browsing wraps around.")
      .Field("skates", &shopmanager::skates,
             "One record per skin model: store key, price and ownership.")
      .Field("buyButton", &shopmanager::buyButton,
             "Shown with the price for a skin not owned; pressable while \"Cash\" is above it.")
      .Field("playbutton", &shopmanager::playbutton, "Shown while an owned skin is shown.")
      .Field("playbutton1", &shopmanager::playbutton1,
             "The second play button; hidden whenever a skin not owned is shown.")
      .Field("UnlockedSucsfuly", &shopmanager::UnlockedSucsfuly,
             "Notice shown for 1 s after a purchase.")
      .Field("cashAmountLabel", &shopmanager::cashAmountLabel,
             "Shows \": \" and the \"Cash\" balance while an owned skin is shown.")
      .Op("ChangeNext", &shopmanager::ChangeNext)
      .Op("ChangePrevious", &shopmanager::ChangePrevious)
      .Op("UnlockBus", &shopmanager::UnlockBus)
      .Op("playGame", &shopmanager::playGame)
      .Op("playGame2", &shopmanager::playGame2)
      .Op("Play", &shopmanager::Play);
}

}  // namespace game
