/*
 * Opens and closes a panel and stops time with it. The panel's own active flag serves as the
 * paused state: OnUpdate reads it to choose what Escape does, and Pause and Resume both return
 * early on it.
 */
#include "game/flow/pause_menu.h"

#include "platform/media/input.h"

namespace game {

platform::ClassDef PauseMenu::Describe() {
  return platform::Describe<PauseMenu>("PauseMenu",
                                       "Shows its panel on Escape or Pause and hides it on Resume.")
      .Field("panel", &PauseMenu::panel,
             "Shown by Pause or Escape (time frozen), hidden by Resume.")
      .Op("Pause", &PauseMenu::Pause)
      .Op("Resume", &PauseMenu::Resume);
}

void PauseMenu::Validate(std::vector<std::string>& problems) const {
  if (!panel) problems.push_back("panel: needs the pause panel");
}

// Runs at any time scale: the pause is left at time scale 0.
void PauseMenu::OnUpdate() {
  const platform::Input* input = world().Find<platform::Input>();
  if (!input) return;
  if (input->pauseRequested()) Pause();
  if (input->KeyPressed(platform::Key::Escape)) {
    if (panel->activeSelf()) {
      Resume();
    } else {
      Pause();
    }
  }
}

// departure: pause
void PauseMenu::Pause() {
  // A second Pause would otherwise store the frozen scale 0 over, say, 1, and Resume would then
  // leave time stopped.
  if (panel->activeSelf()) return;
  resumeScale_ = world().timeScale();
  world().SetTimeScale(0);
  panel->SetActive(true);
}

void PauseMenu::Resume() {
  // Without this, a Resume with no pause open would replace the current time scale with an old
  // one.
  if (!panel->activeSelf()) return;
  panel->SetActive(false);
  world().SetTimeScale(resumeScale_);
}

}  // namespace game
