/*
 * Runs a skin selector around one index, currentskateIndex, which picks both the model in
 * skateModels and the record in skates. OnStart loads ownership from the store and shows the first
 * model, the browsing methods move the index, and UnlockBus changes the record and the wallet.
 * UpdateUI redraws the buttons from that state on every frame, so browsing and buying contain no
 * button code of their own. The scene-loading methods all go through LeaveForScene.
 */
#include "game/economy/shopmanager.h"

#include "platform/core/world.h"
#include "platform/store/store.h"

namespace game {

platform::ClassDef shopmanager::Describe() {
  return DescribeAs<shopmanager>("shopmanager",
                                 "The vehicle skin selector: browses skins with wrap-around, buys "
                                 "one with \"Cash\", starts play.");
}

void shopmanager::Validate(std::vector<std::string>& problems) const {
  // OnStart falls back to index 0 and shows that model, so an empty list would be read out of
  // bounds.
  if (skateModels.empty()) problems.push_back("skateModels: needs at least one skin model");
  if (skates.size() < skateModels.size()) {
    problems.push_back("skates: needs an entry for each of the " +
                       std::to_string(skateModels.size()) + " skin models, has " +
                       std::to_string(skates.size()));
  }
  // Ownership is stored under the name, so two entries with one name would both count as owned
  // after a single purchase. Each entry is compared only with earlier ones, which reports a pair
  // once.
  for (size_t i = 0; i < skates.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (skates[i].name == skates[j].name) {
        problems.push_back("skates: entries " + std::to_string(j) + " and " + std::to_string(i) +
                           " share the store key \"" + skates[i].name + "\"");
      }
    }
  }
  if (!buyButton || !buyButton->object().GetInChildren<platform::TextLabel>()) {
    problems.push_back("buyButton: needs a button that carries a TextLabel for the price");
  }
  if (!playbutton) problems.push_back("playbutton: needs the play button");
  if (!playbutton1) problems.push_back("playbutton1: needs the second play button");
  if (!UnlockedSucsfuly) problems.push_back("UnlockedSucsfuly: needs the purchase notice");
  if (!cashAmountLabel) problems.push_back("cashAmountLabel: needs the cash label");
}

void shopmanager::OnStart() {
  platform::Store& store = world().Get<platform::Store>();
  for (PlayerBlueScript& skate : skates) {
    if (skate.price != 0) {
      skate.isUnlocked = store.GetInt(skate.name, 0) != 0;
    } else {
      // A price of 0 means owned from the start, whatever the store holds.
      skate.isUnlocked = true;
      playbutton->SetActive(true);
      playbutton1->SetActive(false);
    }
  }
  store.SetInt("SelectedCar", 0);
  currentskateIndex = store.GetInt("SelectCar", 0);
  // departure: selection-out-of-range
  // An edited store must not make the selector read past its models.
  if (currentskateIndex < 0 || currentskateIndex >= static_cast<int32_t>(skateModels.size())) {
    currentskateIndex = 0;
  }
  // Everything is hidden first because a scene may be saved with some models active; from here on
  // exactly one shows, and the browsing methods rely on that.
  for (auto& model : skateModels) model->SetActive(false);
  ShowModel(currentskateIndex);
}

void shopmanager::OnUpdate() {
  UpdateUI();
}

void shopmanager::ChangeNext() {
  skateModels[static_cast<size_t>(currentskateIndex)]->SetActive(false);
  ++currentskateIndex;
  // With 3 models, index 2 becomes 3 and wraps to 0.
  if (currentskateIndex == static_cast<int32_t>(skateModels.size())) currentskateIndex = 0;
  ShowModel(currentskateIndex);
  world().Get<platform::Store>().SetInt("SelectedBus", currentskateIndex);
}

void shopmanager::ChangePrevious() {
  skateModels[static_cast<size_t>(currentskateIndex)]->SetActive(false);
  // Tested before the decrement: from 0 the index would become -1, which turns into a huge value
  // in the size_t cast.
  if (currentskateIndex == 0) {
    currentskateIndex = static_cast<int32_t>(skateModels.size()) - 1;
  } else {
    --currentskateIndex;
  }
  ShowModel(currentskateIndex);
  world().Get<platform::Store>().SetInt("SelectedBus", currentskateIndex);
}

void shopmanager::UnlockBus() {
  platform::Store& store = world().Get<platform::Store>();
  // A reference, so that the new ownership below reaches the list UpdateUI reads and not a copy.
  PlayerBlueScript& skate = skates[static_cast<size_t>(currentskateIndex)];
  // departure: unlock-bus-tests
  // The buy button hides and locks itself only at the next refresh, so a second press in the
  // same frame, or a call from elsewhere, would charge again or push the wallet below zero.
  // The same rule as the button's holds here.
  if (skate.isUnlocked || skate.price >= store.GetInt("Cash", 0)) return;
  // The balance must be strictly above the price to get here: with 500 a skin at 200 leaves 300,
  // while one at 500 is refused.
  store.SetInt(skate.name, 1);
  store.SetInt("SelectedBus", currentskateIndex);
  // The store is read for ownership only in OnStart, so the record has to be updated together with
  // it.
  skate.isUnlocked = true;
  store.SetInt("Cash", store.GetInt("Cash", 0) - skate.price);
  UnlockedSucsfuly->SetActive(true);
  world().StartSequence(*this, coroutine1());
}

void shopmanager::playGame() {
  LeaveForScene(1);
}

void shopmanager::playGame2() {
  LeaveForScene(2);
}

void shopmanager::Play() {
  LeaveForScene(1);
}

// Ownership of the current skin picks one of two layouts. The balance is read anew each time, so
// the buy button follows a change of the wallet by the next frame.
void shopmanager::UpdateUI() {
  platform::Store& store = world().Get<platform::Store>();
  const PlayerBlueScript& skate = skates[static_cast<size_t>(currentskateIndex)];
  if (skate.isUnlocked) {
    cashAmountLabel->SetText(": " + std::to_string(store.GetInt("Cash", 0)));
    buyButton->object().SetActive(false);
    playbutton->SetActive(true);
  } else {
    buyButton->object().SetActive(true);
    playbutton->SetActive(false);
    playbutton1->SetActive(false);
    buyButton->object().GetInChildren<platform::TextLabel>()->SetText(std::to_string(skate.price));
    buyButton->SetInteractable(skate.price < store.GetInt("Cash", 0));
  }
}

void shopmanager::ShowModel(int32_t index) {
  skateModels[static_cast<size_t>(index)]->SetActive(true);
}

// The levels show the car stored under "SelectedDog"; leaving with an owned skin shown is
// what carries the choice there.
void shopmanager::LeaveForScene(int32_t index) {
  // With an unowned skin shown, the earlier stored choice stays as it is, but the scene is still
  // requested.
  if (skates[static_cast<size_t>(currentskateIndex)].isUnlocked) {
    world().Get<platform::Store>().SetInt("SelectedDog", currentskateIndex);
  }
  world().RequestSceneLoad(index);
}

// UnlockBus shows the notice and starts this sequence, which hides it again when the wait ends.
platform::Sequence shopmanager::coroutine1() {
  co_await platform::WaitSeconds{1.0};
  UnlockedSucsfuly->SetActive(false);
}

}  // namespace game
