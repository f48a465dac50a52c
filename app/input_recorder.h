#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/file_write.h"
#include "platform/media/player_action.h"

namespace courier {

// Writes what the player does in the window as an input script (see InputScript): first the
// run's seed and the keys of the store it started from, then each action at the unscaled time
// of the step it happened in, and last the time the window closed, so that a headless run on
// the same step replays it to the same state. Lines reach the file as they happen; the file is
// put in place whole when the recording finishes.
class InputRecorder {
 public:
  // Opens the file before anything is played: "" or why it cannot be written.
  [[nodiscard]] std::string Open(const std::filesystem::path& file);
  // The seed and the starting store. Lines that cannot be written are reported (once, at the
  // first fault: the game plays on) and make this and Finish false.
  [[nodiscard]] bool Begin(uint64_t seed,
                           const std::vector<std::pair<std::string, int32_t>>& store);
  // The time at the end of each step, so that Finish knows when the window closed.
  void Tick(double elapsed) { lastTime_ = elapsed; }
  void Record(double elapsed, const platform::PlayerAction& action);
  // Writes the end and puts the file in place; false, reported, when the recording is lost.
  [[nodiscard]] bool Finish();
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  void Add(const std::string& line);

  std::filesystem::path file_;
  platform::FileWrite out_;
  std::string failed_;
  double lastTime_ = 0;
  int lines_ = 1;  // the first line is the comment below
  bool full_ = false;
  std::string text_ = "# recorded in the window: TIME EVENT [ARGS]\n";
};

}  // namespace courier
