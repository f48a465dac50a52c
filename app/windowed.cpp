#include "app/windowed.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/dump.h"
#include "app/watched_store.h"
#endif

#include "app/driver.h"
#include "app/hot_reload.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/runtime.h"
#include "app/user_folders.h"
#include "app/window_input.h"
#include "platform/core/errors.h"
#include "platform/device/run_windowed.h"
#include "platform/device/window_start.h"
#include "platform/store/sqlite_store.h"

namespace courier {
namespace {

// Everything the window's frames refer to, kept off the stack: a browser's loop goes on calling
// back after RunWindowed has returned. Members go in reverse order, the hooks before what they
// call.
struct WindowedGame {
  HeadlessOptions options;
  WindowFlags flags;
  InputScript script;
  std::unique_ptr<Runtime> rt;
  platform::WindowOptions wo;
  InputRecorder recorder;
  platform::Hook replaying;
  std::unique_ptr<Driver> autoplay;
  platform::Hook driving;
  std::unique_ptr<HotReload> reload;
  platform::Hook reloading;
#ifdef __EMSCRIPTEN__
  std::unique_ptr<WatchedStore> watchedStore;
  platform::Hook watching;
  std::unique_ptr<platform::WindowRun> run;
  bool shown = false;
#endif
};

// Nothing is made for a window (store, caches, sound) before a display is known; false, said,
// when there is none.
bool LookForDisplay() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  std::string why;
  if (platform::DisplayFound(why)) return true;
  platform::ReportError(why);
  return false;
#endif
}

// The mute switch is the window's own setting, kept apart from the game's key table.
std::filesystem::path SettingsFile() {
  const UserFolders folders = DefaultUserFolders();
  AdoptEarlierSettings(folders);
  const std::filesystem::path file = SettingsFileIn(folders);
  if (file.empty())
    platform::ReportError("settings: the mute switch is not kept: " + folders.problem);
  return file;
}

// The game ready for its first frame, or null with `status` set (the reason reported).
// `displayFound` says whether a display was there to show a window (and a message box) on.
std::unique_ptr<WindowedGame> SetUp(const HeadlessOptions& options, const WindowFlags& flags,
                                    int& status, bool& displayFound) {
  auto g = std::make_unique<WindowedGame>();
  g->options = options;
  g->flags = flags;
  status = 1;
  if (!LoadInputScript(g->options, g->script)) return nullptr;
  // Before anything is played, so that a recording that cannot be kept is not played for.
  if (!flags.record.empty()) {
    if (const std::string why = g->recorder.Open(flags.record); !why.empty()) {
      platform::ReportError(why);
      return nullptr;
    }
  }
  displayFound = LookForDisplay();
  if (!displayFound) return nullptr;
  int first = 0;
  g->rt = StartGame(g->options, g->script, first, status);
  if (!g->rt) return nullptr;
  if (!flags.record.empty() && !g->recorder.Begin(g->rt->seed(), g->rt->store().All())) {
    status = 1;
    return nullptr;
  }

  Runtime& rt = *g->rt;
  if (flags.fixedStep) {
    g->replaying = AttachWindowInput(rt, g->script, flags.record.empty() ? nullptr : &g->recorder,
                                     1.0 / options.fps, g->wo);
  }
  if (options.autoplay) {
    g->autoplay = MakeDriver(rt.world(), options.player, options.seed.value_or(0));
    Driver& autoplay = *g->autoplay;
    g->driving = rt.world().AddSystem(platform::Stage::Input,
                                      [&autoplay](platform::World&) { autoplay.Decide(); });
  }

  g->wo.title = rt.app().productName;
  g->wo.quitAfterSeconds = flags.quitAfterSeconds;
  g->wo.settingsFile = SettingsFile();
  g->wo.screenshotDir = options.store.parent_path() / "screenshots";
#ifndef __EMSCRIPTEN__
  // Saving a scene or template file restarts the current scene from it within a second. (The
  // page's content comes in its package and never changes.)
  g->reload = std::make_unique<HotReload>(rt, g->options.content);
  HotReload& reload = *g->reload;
  const auto started = std::chrono::steady_clock::now();
  g->reloading = rt.world().AddSystem(platform::Stage::Input, [&reload, started](platform::World&) {
    reload.Poll(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  });
#endif
  rt.world().LoadSceneNow(first);
  status = 0;
  return g;
}

// What was played is kept even when the game stopped on an error.
int Finish(WindowedGame& g, int result) {
  if (!g.flags.record.empty() && !g.recorder.Finish()) return 1;
  return result;
}

#ifdef __EMSCRIPTEN__
// The page's game: the browser's loop keeps it for as long as the page lives.
WindowedGame* page = nullptr;

// The page hears of the game through these functions of its Module, where it defines them.
void TellPage(const char* what, int status) {
  EM_ASM(
      {
        const f = Module[UTF8ToString($0)];
        if (f) f($1);
      },
      what, status);
}

void Stop(int status) {
  emscripten_cancel_main_loop();
  status = Finish(*page, status);
  delete page;
  page = nullptr;
  TellPage("courierStopped", status);
}

void BrowserFrame() {
  try {
    if (!page->run->Frame()) Stop(0);
  } catch (const platform::StoreError& e) {
    platform::ReportError(e.what());
    Stop(1);
  }
}

int RunInBrowser(std::unique_ptr<WindowedGame> g) {
  platform::World& world = g->rt->world();
  // Every write reaches the page's lasting storage, so a closed tab loses nothing.
  g->watchedStore =
      std::make_unique<WatchedStore>(g->rt->store(), [] { TellPage("courierStoreWritten", 0); });
  g->watching = world.Provide<platform::Store>(g->watchedStore.get());
  g->wo.onSettingsSaved = [] { TellPage("courierStoreWritten", 0); };
  WindowedGame* game = g.get();
  g->wo.afterFrame = [game](platform::World&) {
    if (game->shown) return;
    game->shown = true;
    TellPage("courierFirstFrame", 0);
  };
  g->run = platform::StartWindowRun(world, g->wo);
  if (!g->run) {
    const int status = Finish(*g, 1);
    TellPage("courierStopped", status);
    return status;
  }
  page = g.release();
  TellPage("courierLooping", 0);
  emscripten_set_main_loop(BrowserFrame, 0, false);
  return 0;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The state of the page's game as JSON (as --dump writes it), for the page's scripts; empty
// when no game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* courier_dump() {
  static std::string text;
  text = page ? DumpState(page->rt->world(), page->rt->store()) : std::string();
  return text.c_str();
}
#endif

#ifndef __EMSCRIPTEN__
namespace {

// Keeps every reported line while it lives, passing each on as before, so that a game started
// from a menu can show them.
class KeptReport {
 public:
  KeptReport() {
    previous_ = platform::SetErrorSink([this](std::string_view line) {
      lines_.emplace_back(line);
      if (previous_) {
        previous_(line);
      } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
      }
    });
  }
  ~KeptReport() { platform::SetErrorSink(previous_); }
  KeptReport(const KeptReport&) = delete;
  KeptReport& operator=(const KeptReport&) = delete;

  // The last lines, which say why it stopped.
  [[nodiscard]] std::string Last(size_t most) const {
    std::string text;
    for (size_t i = lines_.size() > most ? lines_.size() - most : 0; i < lines_.size(); ++i) {
      text += lines_[i] + "\n";
    }
    return text;
  }
  [[nodiscard]] bool empty() const { return lines_.empty(); }

 private:
  platform::ErrorSink previous_;
  std::vector<std::string> lines_;
};

}  // namespace
#endif

int RunWindowed(const HeadlessOptions& options, const WindowFlags& flags) {
  int status = 0;
  bool displayFound = false;
#ifdef __EMSCRIPTEN__
  std::unique_ptr<WindowedGame> g = SetUp(options, flags, status, displayFound);
  if (!g) return status;
  return RunInBrowser(std::move(g));
#else
  KeptReport report;
  std::unique_ptr<WindowedGame> g = SetUp(options, flags, status, displayFound);
  if (g) {
    try {
      status = platform::RunWindowed(g->rt->world(), g->wo);
    } catch (const platform::StoreError& e) {
      platform::ReportError(e.what());
      status = 1;
    }
    status = Finish(*g, status);
  }
  if (status != 0 && displayFound && !report.empty()) {
    platform::ShowStartFailure(g ? "Courier stopped" : "Courier cannot start", report.Last(12));
  }
  return status;
#endif
}

}  // namespace courier
