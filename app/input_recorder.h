#pragma once
#include <filesystem>
#include <string>

#include "platform/media/player_action.h"

namespace courier {

// Writes what the player does in the window as an input script (see InputScript): each action
// at the unscaled time of the step it happened in, so that a headless run on the same step
// replays it.
class InputRecorder {
 public:
  void Record(double elapsed, const platform::PlayerAction& action);
  [[nodiscard]] const std::string& text() const { return text_; }
  // False with `error` set when the file cannot be written.
  bool Save(const std::filesystem::path& file, std::string& error) const;

 private:
  std::string text_ = "# recorded in the window: TIME EVENT [ARGS]\n";
};

}  // namespace courier
