// courier: play in a window, run headless, check content, or inspect the store.
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/classes.h"
#include "app/content_loading.h"
#include "app/describe.h"
#include "app/flag_checks.h"
#include "app/headless.h"
#include "app/tools.h"
#include "app/windowed.h"

int main(int argc, char** argv) {
  courier::RegisterClasses();
  CLI::App app{"Courier: hold to drive, deliver, and keep clear of traffic.", "courier"};
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "courier " COURIER_VERSION);

  courier::HeadlessOptions h;
  h.content = courier::DefaultContentFolder();
  h.store = courier::DefaultStoreFile();
  courier::WindowFlags w;
  bool headless = false;
  // Bounds that keep a run's frame count well inside 64 bits at any --fps.
  constexpr int64_t kMostFrames = 1'000'000'000;
  constexpr double kMostSeconds = 10'000'000;
  auto* headlessFlag = app.add_flag("--headless", headless, "run on a fixed step with no window");
  app.add_option("--content", h.content, "content folder")->check(CLI::ExistingDirectory);
  app.add_option("--store", h.store, "store file");
  app.add_option("--scene", h.scene, "first scene, by number or name");
  app.add_option("--input", h.input, "input script to play")->check(CLI::ExistingFile);
  app.add_flag("--autoplay", h.autoplay, "drive automatically, waiting for gaps in traffic");
  auto* seconds = app.add_option("--seconds", h.seconds, "run this many seconds")
                      ->check(courier::Seconds(kMostSeconds, false))
                      ->needs(headlessFlag);
  app.add_option("--frames", h.frames, "run this many frames")
      ->excludes(seconds)
      ->check(courier::WholeNumber(1, kMostFrames))
      ->needs(headlessFlag);
  auto* fps = app.add_option("--fps", h.fps, "fixed step, frames per second")
                  ->check(courier::WholeNumber(1, 1000));
  app.add_option("--seed", h.seed, "seed of the random generator")->check(courier::AnyUnsigned64());
  app.add_option("--render", h.render, "draw offscreen into this folder")->needs(headlessFlag);
  app.add_option("--frame-every", h.frameEvery, "with --render, save every Nth frame")
      ->check(courier::WholeNumber(1, kMostFrames))
      ->needs(headlessFlag);
  app.add_option("--dump", h.dump, "at the end, write the state as JSON to this file")
      ->needs(headlessFlag);
  app.add_flag("--log-time", h.logTime, "prefix debug lines with the frame and scaled time")
      ->needs(headlessFlag);
  app.add_option("--quit-after", w.quitAfterSeconds, "in a window, quit after this many seconds")
      ->check(courier::Seconds(kMostSeconds, true))
      ->excludes(headlessFlag);
  app.add_option("--record", w.record, "in a window, write what the player does as an input script")
      ->excludes(headlessFlag);

  std::string checkPath = h.content.string();
  CLI::App* check = app.add_subcommand("check", "validate content; exit 1 on any problem");
  check->add_option("path", checkPath, "content folder or scene file");

  std::string describeType;
  bool describeMarkdown = false;
  std::filesystem::path describeUpdate;
  CLI::App* describe =
      app.add_subcommand("describe", "the fields and operations of the scene classes");
  describe->add_option("type", describeType, "one class (default: every class)");
  describe->add_flag("--markdown", describeMarkdown, "as the guide's generated section");
  describe->add_option("--update", describeUpdate, "rewrite the generated section of this guide");

  std::vector<std::string> storeArgs;
  CLI::App* store = app.add_subcommand("store", "list | get KEY | set KEY VALUE");
  store->add_option("args", storeArgs, "list, get KEY or set KEY VALUE")->expected(1, 3);
  store->add_option("--store", h.store, "store file");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    (void)app.exit(e);
    return 2;
  }

  if (check->parsed()) return courier::RunCheck(checkPath);
  if (describe->parsed()) {
    return courier::RunDescribe(describeType, describeMarkdown, describeUpdate);
  }
  if (store->parsed()) return courier::RunStoreTool(h.store, storeArgs);
  if (headless) {
#ifdef __EMSCRIPTEN__
    // A run that never hands the page's thread back to the browser would freeze the tab.
    std::fprintf(stderr, "--headless: not in the browser, where the game plays in the page\n");
    return 2;
#endif
    return courier::RunHeadless(h);
  }
  w.fixedStep = fps->count() > 0 || !h.input.empty() || !w.record.empty();
  return courier::RunWindowed(h, w);
}
