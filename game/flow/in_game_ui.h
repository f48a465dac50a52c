#pragma once
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/media/text_label.h"

namespace game {

// The in-level interface: the level label, the result panels and the run's two effects. The
// run's behaviours reach it through `instance`, mostly by delayed calls by operation name.
class InGameUI : public platform::Behaviour {
 public:
  platform::Ref<platform::Object> levelCompletePanel;
  platform::Ref<platform::Object> levelFailedPanel;
  platform::TemplateRef levelCompletedParticle;
  platform::TemplateRef moneyParticle;
  platform::Ref<platform::Object> header;
  platform::Ref<platform::Object> help;
  platform::Ref<platform::TextLabel> levelNumber;
  platform::Ref<platform::TextLabel> headCount;
  platform::Ref<platform::TextLabel> ballScore;
  platform::Ref<platform::TextLabel> finalBalScore;
  platform::Ref<platform::TextLabel> failText;

  static platform::Ref<InGameUI> instance;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;

  void OnCreated() override;
  void OnStart() override;

  void LevelCompleted();
  void LevelFailed();
  void particleComplete();
  void MoneyParticle();
  void OnRetryButtonPress();
  void OnNextButtonPress();

 private:
  void ActiveLevelCompletePannel();
};

}  // namespace game
