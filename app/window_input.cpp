#include "app/window_input.h"

#include "app/runtime.h"

namespace courier {

platform::Hook AttachWindowInput(Runtime& rt, InputScript& script, InputRecorder* recorder,
                                 double step, platform::WindowOptions& wo) {
  struct Clock {
    int64_t steps = 0;
    double now = 0;
  };
  auto clock = std::make_shared<Clock>();
  // Added before the window's own input stage, so the time is set when its actions are told.
  platform::Hook replaying = rt.world().AddSystem(
      platform::Stage::Input, [&rt, &script, recorder, step, clock](platform::World& w) {
        clock->now = static_cast<double>(clock->steps++) * step;
        script.Apply(w, rt.input(), clock->now);
        // The run has reached the end of this step once it is drawn.
        if (recorder) recorder->Tick(static_cast<double>(clock->steps) * step);
      });
  wo.fixedStep = step;
  if (recorder) {
    wo.onPlayerAction = [recorder, clock](const platform::PlayerAction& action) {
      recorder->Record(clock->now, action);
    };
  }
  return replaying;
}

}  // namespace courier
