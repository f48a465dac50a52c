#include "app/windowed.h"

#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/runtime.h"
#include "platform/device/run_windowed.h"
#include "platform/store/sqlite_store.h"

namespace courier {

int RunWindowed(const HeadlessOptions& options, double quitAfterSeconds) {
  int first = 0, status = 0;
  std::unique_ptr<Runtime> rt = StartGame(options, first, status);
  if (!rt) return status;

  std::unique_ptr<Autoplay> autoplay;
  if (options.autoplay) {
    autoplay = std::make_unique<Autoplay>(rt->world());
    rt->world().AddSystem(platform::Stage::Input,
                          [&autoplay](platform::World&) { autoplay->Decide(); });
  }

  platform::WindowOptions wo;
  wo.title = rt->app().productName;
  wo.quitAfterSeconds = quitAfterSeconds;
  // The mute switch is the window's own setting, kept apart from the game's key table.
  wo.settingsFile = options.store.parent_path() / "settings.json";
  wo.screenshotDir = options.store.parent_path() / "screenshots";
  rt->world().LoadSceneNow(first);
  try {
    return platform::RunWindowed(rt->world(), wo);
  } catch (const platform::StoreError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace courier
