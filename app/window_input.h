#pragma once
#include <memory>

#include "app/input_recorder.h"
#include "app/input_script.h"
#include "platform/core/hook.h"
#include "platform/device/run_windowed.h"

namespace courier {

class Runtime;

// Replays and records in a window the way a headless run plays its script: on a fixed step,
// each event due at (steps so far) x step, while the returned Hook lives. Both `script` and
// `recorder` must outlive the window run; either may be empty or null.
[[nodiscard]] platform::Hook AttachWindowInput(Runtime& rt, InputScript& script,
                                               InputRecorder* recorder, double step,
                                               platform::WindowOptions& wo);

}  // namespace courier
