#include "app/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/content_loading.h"
#include "app/driver.h"
#include "app/dump.h"
#include "app/input_script.h"
#include "app/offscreen.h"
#include "app/outcome.h"
#include "app/runtime.h"
#include "platform/core/errors.h"
#include "platform/store/sqlite_store.h"

namespace courier {
namespace {

// Without --seconds or --frames a run stops once it would wait for input forever; this caps a
// run that never settles (traffic keeps moving, for instance). The README names it.
constexpr double kLongestRunSeconds = 600.0;

// Nothing is left to happen without a player: the script is done, no scene is about to load,
// no delayed call or sequence is pending, and nobody holds the pointer (or the game is frozen).
bool WouldWaitForever(Runtime& rt, const InputScript& script, const Driver* autoplay) {
  if (!script.finished() || rt.world().sceneLoadPending()) return false;
  if (autoplay && !autoplay->finished()) return false;
  if (rt.world().timeScale() == 0.0f) return true;
  return rt.world().scheduler().pendingCount() == 0 && !rt.input().primaryHeld();
}

// --frames, else --seconds, else the script's end; else the cap, or the script's last event
// when that comes later.
int64_t FrameLimit(const HeadlessOptions& options, const InputScript& script) {
  if (options.frames) return *options.frames;
  const auto frames = [&](double seconds) {
    return std::max<int64_t>(1, std::llround(seconds * options.fps));
  };
  if (options.seconds) return frames(*options.seconds);
  if (script.endTime()) return frames(*script.endTime());
  return std::max(frames(kLongestRunSeconds), frames(script.lastTime()) + 1);
}

}  // namespace

bool LoadInputScript(const HeadlessOptions& options, InputScript& script) {
  if (options.input.empty()) return true;
  std::vector<std::string> errors;
  if (script.Load(options.input, errors)) return true;
  for (const auto& e : errors) platform::ReportError(e);
  return false;
}

namespace {

// A recording replays to the same state only from the store it started from: an empty store
// takes its keys; one that holds anything else is refused rather than written over.
bool StartStoreAsRecorded(const HeadlessOptions& options, const InputScript& script,
                          platform::Store& store) {
  if (!script.store()) return true;
  const InputScript::StoreKeys now = store.All();
  if (now == *script.store()) return true;
  if (!now.empty()) {
    platform::ReportErrorF(
        "%s: the recording starts from a store of %zu keys, and %s holds other keys or values; "
        "replay it with --store on a new file",
        options.input.string().c_str(), script.store()->size(), options.store.string().c_str());
    return false;
  }
  try {
    for (const auto& [key, value] : *script.store()) store.SetInt(key, value);
  } catch (const platform::StoreError& e) {
    platform::ReportError(e.what());
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Runtime> StartGame(const HeadlessOptions& options, const InputScript& script,
                                   int& firstScene, int& exitStatus) {
  if (!StoreFileKnown(options.store)) {
    exitStatus = 1;
    return nullptr;
  }
  std::unique_ptr<platform::Content> content = OpenCheckedContent(options.content);
  if (!content) {
    exitStatus = 1;
    return nullptr;
  }
  firstScene = ResolveScene(*content, options.scene);
  if (firstScene < 0) {
    exitStatus = 2;
    return nullptr;
  }
  std::string error, notice;
  RuntimeOptions ro;
  ro.storeFile = options.store;
  ro.storeIsDefault = IsDefaultStoreFile(options.store);
  ro.seed = options.seed ? options.seed : script.seed();
  std::unique_ptr<Runtime> rt = Runtime::Create(ro, error, notice);
  if (!rt) {
    platform::ReportError(error);
    exitStatus = 1;
    return nullptr;
  }
  if (!notice.empty()) platform::ReportError(notice);
  if (!StartStoreAsRecorded(options, script, rt->store())) {
    exitStatus = 1;
    return nullptr;
  }
  if (!options.log) rt->world().log().SetSink([](std::string_view) {});
  rt->UseContent(std::move(content));
  return rt;
}

namespace {

// Debug lines prefixed with the frame number and the scaled time (--log-time).
void LogWithTime(platform::World& world) {
  world.log().SetSink([&world](std::string_view line) {
    std::printf("[%llu %.3f] %.*s\n", static_cast<unsigned long long>(world.frameCount()),
                world.time(), static_cast<int>(line.size()), line.data());
  });
}

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
  InputScript script;
  if (!LoadInputScript(options, script)) return 1;
  int first = 0, status = 0;
  std::unique_ptr<Runtime> rt = StartGame(options, script, first, status);
  if (!rt) return status;
  std::string error;
  platform::World& world = rt->world();

  if (options.logTime) LogWithTime(world);
  std::unique_ptr<Driver> autoplay;
  if (options.autoplay) autoplay = MakeDriver(world, options.player, options.seed.value_or(0));

  const double step = 1.0 / options.fps;
  int64_t frame = 0;
  const platform::Hook scripted = world.AddSystem(platform::Stage::Input, [&](platform::World& w) {
    script.Apply(w, rt->input(), static_cast<double>(frame) * step);
    if (autoplay) autoplay->Decide();
  });

  std::unique_ptr<OffscreenSession> render;
  if (!options.render.empty()) {
    render = OffscreenSession::Attach(*rt, options.render, options.frameEvery, error);
    if (!render) {
      platform::ReportError(error);
      return 1;
    }
  }

  world.LoadSceneNow(first);
  const int64_t limit = FrameLimit(options, script);
  const bool untilIdle = !options.frames && !options.seconds && !script.endTime();
  OutcomeWatch outcome(world);
  try {
    for (; frame < limit; ++frame) {
      world.Step(step);
      outcome.AfterFrame(static_cast<double>(frame + 1) * step);
      if (untilIdle && WouldWaitForever(*rt, script, autoplay.get())) {
        ++frame;
        break;
      }
    }
  } catch (const platform::StoreError& e) {
    // Every write before this one is on disk; stop rather than play on without saving.
    platform::ReportError(e.what());
    return 1;
  }
  if (!options.quiet) std::printf("%s\n", outcome.Line(static_cast<double>(frame) * step).c_str());
  std::fflush(stdout);
  if (!options.dump.empty() && !WriteDump(options.dump, world, rt->store(), error)) {
    platform::ReportError(error);
    return 1;
  }
  // A driver that failed the level, or that the run left without a result when it was free to
  // play on, is a failed run for scripts and CI; a run cut short by --frames or --seconds is not.
  const bool failed = outcome.result() == LevelResult::Failed;
  const bool unfinished = untilIdle && outcome.result() != LevelResult::Complete;
  return options.autoplay && (failed || unfinished) ? 1 : 0;
}

}  // namespace courier
