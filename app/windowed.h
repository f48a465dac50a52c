#pragma once
#include "app/headless.h"

namespace courier {

// Plays in a window (portrait 540x960) with the content and store of `options`; quits after
// `quitAfterSeconds` when it is above 0. Returns the exit status.
int RunWindowed(const HeadlessOptions& options, double quitAfterSeconds);

}  // namespace courier
