// courier: play in a window, run headless, check content, or inspect the store.
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/classes.h"
#include "app/content_loading.h"
#include "app/headless.h"
#include "app/tools.h"
#include "app/windowed.h"

int main(int argc, char** argv) {
  courier::RegisterClasses();
  CLI::App app{"Courier: hold to drive, deliver, and keep clear of traffic."};
  app.require_subcommand(0, 1);

  courier::HeadlessOptions h;
  h.content = courier::DefaultContentFolder();
  h.store = courier::DefaultStoreFile();
  bool headless = false;
  double quitAfter = 0;
  app.add_flag("--headless", headless, "run on a fixed step with no window");
  app.add_option("--content", h.content, "content folder")->check(CLI::ExistingDirectory);
  app.add_option("--store", h.store, "store file");
  app.add_option("--scene", h.scene, "first scene, by number or name");
  app.add_option("--input", h.input, "input script")->check(CLI::ExistingFile);
  app.add_flag("--autoplay", h.autoplay, "drive automatically, waiting for gaps in traffic");
  auto* seconds =
      app.add_option("--seconds", h.seconds, "run this many seconds")->check(CLI::PositiveNumber);
  app.add_option("--frames", h.frames, "run this many frames")
      ->excludes(seconds)
      ->check(CLI::PositiveNumber);
  app.add_option("--fps", h.fps, "fixed step, frames per second")->check(CLI::Range(1, 1000));
  app.add_option("--seed", h.seed, "seed of the random generator");
  app.add_option("--render", h.render, "draw offscreen into this folder");
  app.add_option("--frame-every", h.frameEvery, "with --render, save every Nth frame")
      ->check(CLI::PositiveNumber);
  app.add_option("--dump", h.dump, "at the end, write the state as JSON to this file");
  app.add_flag("--log-time", h.logTime, "prefix debug lines with the frame and scaled time");
  app.add_option("--quit-after", quitAfter, "in a window, quit after this many seconds")
      ->check(CLI::NonNegativeNumber);

  std::string checkPath = h.content.string();
  CLI::App* check = app.add_subcommand("check", "validate content; exit 1 on any problem");
  check->add_option("path", checkPath, "content folder or scene file");

  std::vector<std::string> storeArgs;
  CLI::App* store = app.add_subcommand("store", "list | get KEY | set KEY VALUE");
  store->add_option("args", storeArgs, "list, get KEY or set KEY VALUE")->expected(1, 3);
  store->add_option("--store", h.store, "store file");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    (void)app.exit(e);
    return 2;
  }

  if (check->parsed()) return courier::RunCheck(checkPath);
  if (store->parsed()) return courier::RunStoreTool(h.store, storeArgs);
  if (headless) return courier::RunHeadless(h);
  return courier::RunWindowed(h, quitAfter);
}
