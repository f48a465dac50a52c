#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/audio_source.h"
#include "platform/media/text_label.h"

namespace game {

// Earns "Cash": five per cash pickup and per overtake zone touched, and the two rewards.
class cashAdd final : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> cashAmount;  // ": " + balance
  int32_t currentcash = 0;                        // running copy of the stored wallet
  platform::Ref<platform::AudioSource> cash;
  platform::Ref<platform::Object> overtake;

  void OnStart() override;
  void OnContactBegin(platform::Volume& other) override;
  void OnContactEnd(platform::Volume& other) override;

  static constexpr int32_t kRewadedcoin = 25;  // what rewadedcoin pays
  static constexpr int32_t kRewardadd = 50;    // what rewardadd pays
  void rewadedcoin();
  void rewardadd();

  void Validate(std::vector<std::string>& problems) const override;
  static platform::ClassDef Describe();

 private:
  void Earn(int32_t amount);
  void Reward(int32_t amount);
  void ShowStored();
};

}  // namespace game
