#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace game {

// The pause panel of a level: Escape (or a controller's Start) opens and closes it, and so does
// the window when the player leaves the game (focus lost, app sent to the background). Pausing
// freezes time; resuming gives back the time scale found when it paused, so resuming a failed
// level leaves it frozen. Restart and the menu links are the panel's own buttons.
class PauseMenu final : public platform::Behaviour {
 public:
  platform::Ref<platform::Object> panel;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;

  void OnUpdate() override;

  void Pause();
  void Resume();

 private:
  float resumeScale_ = 1.0f;
};

}  // namespace game
