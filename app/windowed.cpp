#include "app/windowed.h"

#include <chrono>
#include <memory>

#include "app/autoplay.h"
#include "app/hot_reload.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/runtime.h"
#include "app/user_folders.h"
#include "app/window_input.h"
#include "platform/core/errors.h"
#include "platform/device/run_windowed.h"
#include "platform/store/sqlite_store.h"

namespace courier {

int RunWindowed(const HeadlessOptions& options, const WindowFlags& flags) {
  InputScript script;
  if (!LoadInputScript(options, script)) return 1;
  int first = 0, status = 0;
  std::unique_ptr<Runtime> rt = StartGame(options, first, status);
  if (!rt) return status;

  platform::WindowOptions wo;
  InputRecorder recorder;
  platform::Hook replaying;
  if (flags.fixedStep) {
    replaying = AttachWindowInput(*rt, script, flags.record.empty() ? nullptr : &recorder,
                                  1.0 / options.fps, wo);
  }
  std::unique_ptr<Autoplay> autoplay;
  platform::Hook driving;
  if (options.autoplay) {
    autoplay = std::make_unique<Autoplay>(rt->world());
    driving = rt->world().AddSystem(platform::Stage::Input,
                                    [&autoplay](platform::World&) { autoplay->Decide(); });
  }

  wo.title = rt->app().productName;
  wo.quitAfterSeconds = flags.quitAfterSeconds;
  // The mute switch is the window's own setting, kept apart from the game's key table.
  const UserFolders folders = DefaultUserFolders();
  AdoptEarlierSettings(folders);
  wo.settingsFile = SettingsFileIn(folders);
  wo.screenshotDir = options.store.parent_path() / "screenshots";
  // Saving a scene or template file restarts the current scene from it within a second.
  HotReload reload(*rt, options.content);
  const auto started = std::chrono::steady_clock::now();
  const platform::Hook reloading =
      rt->world().AddSystem(platform::Stage::Input, [&reload, started](platform::World&) {
        reload.Poll(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      });
  rt->world().LoadSceneNow(first);
  int result = 0;
  try {
    result = platform::RunWindowed(rt->world(), wo);
  } catch (const platform::StoreError& e) {
    platform::ReportError(e.what());
    result = 1;
  }
  // What was played is kept even when the game stopped on an error.
  std::string error;
  if (!flags.record.empty() && !recorder.Save(flags.record, error)) {
    platform::ReportError(error);
    return 1;
  }
  return result;
}

}  // namespace courier
