/*
 * Checks content, starts a runtime on the given store and plays scenes one after another at a
 * fixed step of 1/60 s, with a script or the automatic driver supplying input before each decision
 * of the game. Errors from the check or from the runtime's start end the trial with no frame
 * played and are handed back in the result.
 */
#include "app/content_trial.h"

#include <string>

#include "app/autoplay.h"
#include "app/classes.h"
#include "app/content_loading.h"
#include "app/runtime.h"

namespace courier {

TrialResult TryContent(std::unique_ptr<platform::Content> content, platform::Problems problems,
                       const std::filesystem::path& storeFile, TrialOptions options) {
  RegisterClasses();
  TrialResult result;
  // An error the caller already found settles the verdict, so CheckAll is skipped then; with
  // `checked` set, the caller's list alone decides.
  if (!platform::HasErrors(problems) && !options.checked) {
    for (platform::Problem& p : content->CheckAll()) problems.push_back(std::move(p));
  }
  result.problems = std::move(problems);
  // Warnings are for what may be intended: the game starts with them, and so does the trial.
  if (platform::HasErrors(result.problems)) return result;

  std::string error, notice;
  RuntimeOptions ro;
  ro.storeFile = storeFile;
  ro.seed = 1;
  std::unique_ptr<Runtime> rt = Runtime::Create(ro, error, notice);
  if (!rt) {
    result.problems.push_back({storeFile.string(), "", error});
    return result;
  }
  rt->UseContent(std::move(content));
  platform::World& world = rt->world();
  world.log().SetSink([](std::string_view) {});
  std::unique_ptr<Autoplay> autoplay;
  if (!options.script) autoplay = std::make_unique<Autoplay>(world);
  const platform::Hook driving = world.AddSystem(platform::Stage::Input, [&](platform::World& w) {
    // The frame count runs on across scenes, so script times do not restart with each one: at the
    // default 240 frames per scene, the second scene's first step sees 240 / 60 = 4 s.
    const double elapsed = static_cast<double>(result.frames) / 60;
    if (options.script) options.script->Apply(w, rt->input(), elapsed);
    if (autoplay) autoplay->Decide();
  });
  if (options.scenes.empty()) {
    for (int i = 0; i < world.sceneCount(); ++i) options.scenes.push_back(i);
  }
  result.played = true;
  for (int scene : options.scenes) {
    world.LoadSceneNow(scene);
    for (int i = 0; i < options.framesPerScene; ++i, ++result.frames) world.Step(1.0 / 60);
  }
  return result;
}

TrialResult TryScenes(const std::vector<std::filesystem::path>& scenes,
                      const std::filesystem::path& templates,
                      const std::filesystem::path& storeFile, TrialOptions options) {
  return TryContent(OpenGameScenes(scenes, templates), {}, storeFile, std::move(options));
}

}  // namespace courier
