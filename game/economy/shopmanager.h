/*
 * Declares the skin selector as a behaviour whose fields are filled from scene data and whose
 * operations are callable by name. One index ties the parts together: it selects the same position
 * in the model list and in the skin list. DescribeAs holds the registration as a template, so that
 * a class derived from this one can register the same fields and operations under a scene name of
 * its own.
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
  // Stays within 0 to skateModels.size() - 1 once OnStart has run; the other methods use it
  // without checking.
  int32_t currentskateIndex = 0;
  std::vector<platform::Ref<platform::Object>> skateModels;
  // Parallel to skateModels: entry i holds the name, price and owned flag of model i. The name
  // doubles as the store key, so names must differ.
  std::vector<PlayerBlueScript> skates;
  platform::Ref<platform::Button> buyButton;  // carries the price label
  platform::Ref<platform::Object> playbutton;
  platform::Ref<platform::Object> playbutton1;
  // The purchase notice, shown by UnlockBus and hidden again by coroutine1.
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
  static platform::ClassDef DescribeAs(std::string name);

 private:
  void UpdateUI();
  // Only shows; the caller hides the previous model first and passes an index within range.
  void ShowModel(int32_t index);
  void LeaveForScene(int32_t index);
  platform::Sequence coroutine1();
};

// The strings are the names by which scenes refer to the members, so renaming one breaks the
// scenes that use it. The body stays in the header because each class that calls it needs its own
// instantiation.
template <class C>
platform::ClassDef shopmanager::DescribeAs(std::string name) {
  return platform::Describe<C>(std::move(name))
      .Field("currentskateIndex", &shopmanager::currentskateIndex)
      .Field("skateModels", &shopmanager::skateModels)
      .Field("skates", &shopmanager::skates)
      .Field("buyButton", &shopmanager::buyButton)
      .Field("playbutton", &shopmanager::playbutton)
      .Field("playbutton1", &shopmanager::playbutton1)
      .Field("UnlockedSucsfuly", &shopmanager::UnlockedSucsfuly)
      .Field("cashAmountLabel", &shopmanager::cashAmountLabel)
      .Op("ChangeNext", &shopmanager::ChangeNext)
      .Op("ChangePrevious", &shopmanager::ChangePrevious)
      .Op("UnlockBus", &shopmanager::UnlockBus)
      .Op("playGame", &shopmanager::playGame)
      .Op("playGame2", &shopmanager::playGame2)
      .Op("Play", &shopmanager::Play);
}

}  // namespace game
