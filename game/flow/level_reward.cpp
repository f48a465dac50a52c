/*
 * Records a cleared level when the complete panel starts and pays the matching reward on request.
 * OnStart settles whether this was a first clear and shows the offer; Collect relies on that
 * stored answer, so the payment matches the label.
 */
#include "game/flow/level_reward.h"

#include "game/economy/cash_add.h"
#include "game/flow/player_selected.h"
#include "game/run/vehicle.h"

namespace game {

platform::ClassDef LevelReward::Describe() {
  return platform::Describe<LevelReward>(
             "LevelReward",
             "On the complete panel: counts the level cleared and pays its reward by Collect.")
      .Field("button", &LevelReward::button, "The collect button; hidden once Collect pays.")
      .Field("label", &LevelReward::label,
             "Shows the offer: \"+25\", or \"+75\" on a level's first clear.")
      .Op("Collect", &LevelReward::Collect);
}

void LevelReward::Validate(std::vector<std::string>& problems) const {
  if (!button) problems.push_back("button: needs the collect button");
  if (!label) problems.push_back("label: needs the text label of the reward");
}

// departure: level-reward
// The panel's first frame is the moment the level is complete.
void LevelReward::OnStart() {
  firstClear_ = RecordLevelCleared(world());
  // A repeat clear shows 25; a first clear adds the bonus of 50 and shows 75.
  label->SetText("+" + std::to_string(firstClear_ ? cashAdd::kRewadedcoin + cashAdd::kRewardadd
                                                  : cashAdd::kRewadedcoin));
}

void LevelReward::Collect() {
  if (collected_) return;
  cashAdd* wallet = Vehicle::instance ? Vehicle::instance->object().Get<cashAdd>() : nullptr;
  if (!wallet) return;
  // Set only once a wallet is found, so a press without one uses nothing up and can be repeated.
  // Set before paying, so later calls return at the top.
  collected_ = true;
  wallet->rewadedcoin();
  if (firstClear_) wallet->rewardadd();
  button->SetActive(false);
}

}  // namespace game
