/*
 * Follows the running level's result frame by frame and words it for the closing line. AfterFrame
 * starts afresh when the scene or its InGameUI changes, then keeps the first result other than
 * Playing; Line reads what was kept.
 */
#include "app/outcome.h"

#include <cstdio>

#include "app/quoted_text.h"
#include "game/flow/in_game_ui.h"

namespace courier {

LevelResult CurrentResult() {
  const game::InGameUI* ui = game::InGameUI::instance.get();
  if (!ui) return LevelResult::Playing;
  const auto shows = [](const platform::Ref<platform::Object>& panel) {
    return panel && panel->activeSelf();
  };
  // Tested first, so complete wins if both panels show.
  if (shows(ui->levelCompletePanel)) return LevelResult::Complete;
  if (shows(ui->levelFailedPanel)) return LevelResult::Failed;
  return LevelResult::Playing;
}

void OutcomeWatch::AfterFrame(double seconds) {
  const game::InGameUI* ui = game::InGameUI::instance.get();
  const platform::LifeId hud = ui ? ui->lifeId() : platform::LifeId{};
  // The life id tells apart two loads of the same scene, where the index stays equal.
  if (world_.activeSceneIndex() != scene_ || !(hud == hud_)) {
    scene_ = world_.activeSceneIndex();
    sceneName_ = world_.activeSceneName();
    hud_ = hud;
    result_ = LevelResult::Playing;
  }
  if (result_ != LevelResult::Playing) return;
  result_ = CurrentResult();
  // Moves on while the level is playing and stops at the frame that decided it.
  at_ = seconds;
}

std::string OutcomeWatch::Line(double seconds) const {
  std::string line = "scene " + std::to_string(scene_) + " " + Quoted(sceneName_) + ": ";
  switch (result_) {
    case LevelResult::Complete:
      return line + "complete at " + FormatSeconds(at_) + " s";
    case LevelResult::Failed:
      return line + "failed at " + FormatSeconds(at_) + " s";
    case LevelResult::Playing:
      break;
  }
  return line + "not finished after " + FormatSeconds(seconds) + " s";
}

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // 17.10 becomes "17.1"; 600.00 becomes "600", as the point shields the zeros before it.
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace courier
