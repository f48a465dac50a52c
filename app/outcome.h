#pragma once
#include <string>

#include "platform/core/lifetime.h"
#include "platform/core/world.h"

namespace courier {

// Where the level on screen stands: its complete or failed panel shows, or neither yet.
enum class LevelResult { Playing, Complete, Failed };
[[nodiscard]] LevelResult CurrentResult();

// What a headless run came to, for the one closing line on stderr. Watches the result after
// every frame; a later scene starts afresh, so the line speaks of the scene the run ended in.
class OutcomeWatch {
 public:
  explicit OutcomeWatch(const platform::World& world) : world_(world) {}

  // After each frame, with the seconds of play so far (frames times the fixed step).
  void AfterFrame(double seconds);
  [[nodiscard]] LevelResult result() const { return result_; }
  // `scene 4 "Mine": complete at 17.18 s`, `... failed at 6.2 s`, `... not finished after 600 s`.
  [[nodiscard]] std::string Line(double seconds) const;

 private:
  const platform::World& world_;
  int scene_ = -1;
  std::string sceneName_;
  platform::LifeId hud_{};  // the InGameUI of the scene being watched
  LevelResult result_ = LevelResult::Playing;
  double at_ = 0.0;
};

// Seconds as the closing line writes them: at most two decimals, no trailing zeros.
[[nodiscard]] std::string FormatSeconds(double seconds);

}  // namespace courier
