#pragma once
#include <filesystem>

#include "app/headless.h"

namespace courier {

struct WindowFlags {
  double quitAfterSeconds = 0;   // 0: until the window is closed
  std::filesystem::path record;  // where to write the player's input as a script; empty: nowhere
  // Step the game on the fixed step of HeadlessOptions::fps (replays and recordings need it)
  // rather than on the measured frame time.
  bool fixedStep = false;
};

// Plays in a window (portrait 540x960) with the content and store of `options` (its input script
// and autoplay too). Returns the exit status.
int RunWindowed(const HeadlessOptions& options, const WindowFlags& flags);

}  // namespace courier
