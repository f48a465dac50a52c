#include "app/windowed.h"

#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/content_loading.h"
#include "app/runtime.h"
#include "platform/media/run_windowed.h"
#include "platform/store/sqlite_store.h"

namespace courier {

int RunWindowed(const HeadlessOptions& options, double quitAfterSeconds) {
  std::unique_ptr<platform::Content> content = OpenCheckedContent(options.content);
  if (!content) return 1;
  const int first = ResolveScene(*content, options.scene);
  if (first < 0) return 2;

  std::string error, notice;
  RuntimeOptions ro;
  ro.storeFile = options.store;
  ro.seed = options.seed;
  std::unique_ptr<Runtime> rt = Runtime::Create(ro, error, notice);
  if (!rt) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
  rt->UseContent(std::move(content));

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
