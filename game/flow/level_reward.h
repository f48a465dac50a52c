#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/media/text_label.h"

namespace game {

// The reward offered on the level-complete panel. When the panel first shows, the level is
// counted as cleared (see RecordLevelCleared); the offer is the cash reward (+25), with the
// bonus (+50) on top for a level cleared for the first time. Collecting pays once, through the
// vehicle's cashAdd, and hides the collect button.
class LevelReward final : public platform::Behaviour {
 public:
  platform::Ref<platform::Object> button;    // the collect button
  platform::Ref<platform::TextLabel> label;  // what collecting pays, e.g. "+75"

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;

  void OnStart() override;

  void Collect();

 private:
  bool firstClear_ = false;
  bool collected_ = false;
};

}  // namespace game
