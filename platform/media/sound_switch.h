#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/text_label.h"

namespace platform {

// "SoundSwitch": the on-screen sound switch. Its Toggle (a button's onClick) mutes or unmutes
// the World's AudioDevice, which the window keeps in its settings; its label shows which, also
// after the M key changed it. Without an AudioDevice the switch does nothing.
class SoundSwitch final : public Behaviour {
 public:
  Ref<TextLabel> label;
  std::string onText = "SOUND: ON";
  std::string offText = "SOUND: OFF";

  void Validate(std::vector<std::string>& problems) const override;
  void OnUpdate() override;

  void Toggle();

  static ClassDef Describe();
};

}  // namespace platform
