// The game in a real window (on a virtual X display), played by synthetic pointer events.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "app/dump.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/runtime.h"
#include "app/window_input.h"
#include "game/control/game_manager.h"
#include "game/flow/in_game_ui.h"
#include "game/run/vehicle.h"
#include "platform/device/run_windowed.h"
#include "platform/device/synthetic_events.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/mute_setting.h"
#include "platform/media/screen.h"
#include "platform/media/text_label.h"
#include "platform/store/sqlite_store.h"
#include "tests/app/display_windows.h"
#include "tests/common/temp_dir.h"
#include "tests/common/throwaway_game.h"

namespace courier {
namespace {

// The size in pixels that the pointer positions are worked out for; its middle is (270, 480).
constexpr glm::vec2 kWindow{540, 960};

// Where a button is in window pixels (origin top-left), from its place on the canvas.
glm::vec2 WindowPointOf(const platform::Object& button) {
  const platform::CanvasRect r = platform::LayOutObject(button, platform::CanvasSize(kWindow));
  const float scale = platform::CanvasScale(kWindow);
  // The canvas measures y upward from the bottom and the window downward from the top, so y is
  // flipped after scaling. With a scale of 0.5, a centre of (540, 200) becomes (270, 860).
  return {r.center().x * scale, kWindow.y - r.center().y * scale};
}

// The game on its shipped content and a throwaway store, the loader scene loaded; null (with a
// failure) when it cannot start.
std::unique_ptr<testing::ThrowawayGame> StartOnTheGamesContent(const RuntimeOptions& options = {}) {
  auto game = testing::ThrowawayGame::Create(testing::ThrowawayGame::Content::Shipped, options);
  if (!game) {
    ADD_FAILURE() << "the game does not start; its errors are above";
    return nullptr;
  }
  // Only the loader scene is loaded here; the level, index 1, comes up while the window runs,
  // which is why the tests begin in WaitForLevel.
  game->world().LoadSceneNow(0);
  return game;
}

TEST(Window, DriveUntilAParcelIsPickedUpThenRetryAfterTheCrashThenClose) {
  const auto game = StartOnTheGamesContent();
  ASSERT_NE(game, nullptr);
  const std::filesystem::path& dir = game->folder();
  platform::World& world = game->world();

  enum class Step { WaitForLevel, Driving, Crashed, Retried, Closing };
  // The callback below moves this forward after a shown frame, one step at most each time, so each
  // action gets a frame before its effect is checked.
  Step step = Step::WaitForLevel;
  bool pickedUp = false;
  int frames = 0, waited = 0;
  // Belongs to the loaded level, so it is used only until the retry click; after that the panel is
  // read again through InGameUI::instance.
  platform::Object* failedPanel = nullptr;
  platform::WindowOptions wo;
  wo.settingsFile = dir / "settings.json";
  wo.screenshotDir = dir / "screenshots";
  wo.quitAfterSeconds = 120;  // a safety net only: the test closes the window itself
  wo.afterFrame = [&](platform::World& w) {
    ++frames;
    switch (step) {
      case Step::WaitForLevel:
        // `waited` goes up only once the level and its UI exist, so the press comes on the sixth
        // such frame.
        if (w.activeSceneIndex() == 1 && game::InGameUI::instance && ++waited > 5) {
          failedPanel = game::InGameUI::instance->levelFailedPanel.get();
          platform::PushPointerDown(kWindow * 0.5f);  // the middle of the road, not a button
          step = Step::Driving;
        }
        break;
      case Step::Driving:
        // Kept with |= because the box list may be empty again later, while the test asks whether
        // a parcel was ever on board.
        pickedUp |= game::Vehicle::instance && !game::Vehicle::instance->boxList.empty();
        if (failedPanel->activeInHierarchy()) {
          // The held pointer is let go first, so the press on the retry button is a new one.
          platform::PushPointerUp(kWindow * 0.5f);
          step = Step::Crashed;
        }
        break;
      case Step::Crashed: {
        // The button is looked up only now, when the failed panel is showing, and its place is
        // worked out from the current layout.
        const platform::Object* retry = w.FindByPath("HUD/FailedPanel/Card/RetryButton");
        const glm::vec2 at = WindowPointOf(*retry);
        platform::PushPointerDown(at);
        platform::PushPointerUp(at);
        step = Step::Retried;
        break;
      }
      case Step::Retried:
        // Both must hold: time runs at normal speed again and the panel of the current UI is
        // hidden.
        if (w.timeScale() == 1.0f && game::InGameUI::instance &&
            !game::InGameUI::instance->levelFailedPanel->activeSelf()) {
          platform::PushQuit();
          step = Step::Closing;
        }
        break;
      case Step::Closing:
        break;
    }
  };
  // Blocks until the window closes, so the locals captured by reference in the callback stay alive
  // for every call.
  EXPECT_EQ(platform::RunWindowed(world, wo), 0);
  EXPECT_TRUE(pickedUp) << "driving by pointer events picked up a parcel";
  EXPECT_EQ(step, Step::Closing) << "reached after " << frames << " frames";
  EXPECT_EQ(world.activeSceneIndex(), 1) << "retry reloaded the same level";

  // Everything written while the window was open is in the file.
  const auto written = game->runtime().store().All();
  // `written` is a copy taken before closing, so it can be compared with what a newly opened store
  // reads from the file.
  game->Close();
  platform::OpenStoreResult reopened = platform::OpenStore(game->storeFile());
  ASSERT_NE(reopened.store, nullptr) << reopened.message;
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(reopened.store->All(), written);
  EXPECT_TRUE(reopened.store->HasKey("LevelClearedCount"));
}

// A file that cannot be opened gives an empty string, so callers must make sure beforehand that it
// was written.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the player does in the window, recorded, replays headless on the same step to the same
// state: the hold, the crash, the retry click, a secondary press, a key and leaving the window.
// The recording alone says how the run started (its seed, a store that was not fresh) and when
// the window closed: the replay is given neither a seed nor a length.
TEST(Window, ARecordingReplaysHeadlessToTheSameState) {
  RuntimeOptions options;
  options.seed = 7;
  const auto game =
      testing::ThrowawayGame::Create(testing::ThrowawayGame::Content::Shipped, options);
  ASSERT_NE(game, nullptr);
  const std::filesystem::path& dir = game->folder();
  platform::World& world = game->world();
  std::string error;
  game->runtime().store().SetInt("Cash", 45);
  game->runtime().store().SetInt("Coins", 120);
  InputRecorder recorder;
  const auto script = dir / "recorded.txt";
  ASSERT_EQ(recorder.Open(script), "");
  ASSERT_TRUE(recorder.Begin(game->runtime().seed(), game->runtime().store().All()));
  world.LoadSceneNow(0);

  platform::WindowOptions wo;
  wo.settingsFile = dir / "settings.json";
  wo.screenshotDir = dir / "screenshots";
  wo.quitAfterSeconds = 120;  // a safety net only
  InputScript none;
  const platform::Hook replaying =
      AttachWindowInput(game->runtime(), none, &recorder, 1.0 / 60, wo);
  int64_t steps = 0;
  const platform::Hook counting =
      world.AddSystem(platform::Stage::Input, [&steps](platform::World&) { ++steps; });

  enum class Step { WaitForLevel, Driving, Crashed, Retried, Closing };
  Step step = Step::WaitForLevel;
  int waited = 0;
  platform::Object* failedPanel = nullptr;
  wo.afterFrame = [&](platform::World& w) {
    switch (step) {
      case Step::WaitForLevel:
        if (w.activeSceneIndex() == 1 && game::InGameUI::instance && ++waited > 5) {
          failedPanel = game::InGameUI::instance->levelFailedPanel.get();
          platform::PushPointerDown(kWindow * 0.5f);
          step = Step::Driving;
        }
        break;
      case Step::Driving:
        if (failedPanel->activeInHierarchy()) {
          platform::PushPointerUp(kWindow * 0.5f);
          step = Step::Crashed;
        }
        break;
      case Step::Crashed: {
        const glm::vec2 at = WindowPointOf(*w.FindByPath("HUD/FailedPanel/Card/RetryButton"));
        platform::PushPointerDown(at);
        platform::PushPointerUp(at);
        step = Step::Retried;
        waited = 0;
        break;
      }
      case Step::Retried:
        if (++waited == 20) platform::PushSecondaryClick(kWindow * 0.5f);
        if (waited == 25) platform::PushKey(platform::Key::K);  // Space would drive
        if (waited == 30) platform::PushFocus(false);
        if (waited == 31) platform::PushFocus(true);
        if (waited == 40) {
          platform::PushQuit();
          step = Step::Closing;
        }
        break;
      case Step::Closing:
        break;
    }
  };
  ASSERT_EQ(platform::RunWindowed(world, wo), 0);
  ASSERT_EQ(step, Step::Closing);
  for (const char* line : {" down\n", " up\n", " click HUD/FailedPanel/Card/RetryButton\n",
                           " press2\n", " key K\n", " pause\n"}) {
    EXPECT_NE(recorder.text().find(line), std::string::npos) << line << "\n" << recorder.text();
  }
  ASSERT_TRUE(recorder.Finish());
  const auto windowDump = dir / "window.json";
  ASSERT_TRUE(WriteDump(windowDump, world, game->runtime().store(), error)) << error;
  const auto replayDump = dir / "replay.json";
  const std::string cmd = std::string(COURIER_BINARY_DIR) + "/bin/courier --headless" +
                          " --input " + script.string() + " --store " +
                          (dir / "replay.db").string() + " --dump " + replayDump.string() +
                          " > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
  // Plain comparison: a mismatch would otherwise print two dumps of many thousand lines.
  EXPECT_TRUE(ReadFile(replayDump) == ReadFile(windowDump))
      << "the replay ends elsewhere after " << steps << " steps; script:\n"
      << recorder.text();
}

// Keys, a controller, a second finger, leaving the app and a lost GL context, one after the
// other in one window.
// The pause panel's sound switch and the M key both change the sound, and each change is in the
// settings file (and told) in the frame it happens, not only when the window closes.
TEST(Window, TheSoundSwitchAndMAreSavedTheMomentTheyChange) {
  const auto game = StartOnTheGamesContent();
  ASSERT_NE(game, nullptr);
  platform::World& world = game->world();
  world.LoadSceneNow(1);
  const std::filesystem::path settings = game->folder() / "settings.json";
  int saves = 0, frames = 0;
  auto saved = [&](bool muted) {
    return ReadFile(settings).find(muted ? "true" : "false") != std::string::npos;
  };
  auto label = [&] {
    const platform::Object* o = world.FindByPath("HUD/PausePanel/Card/SoundButton/Label");
    return o ? o->Get<platform::TextLabel>()->text() : std::string();
  };
  struct Stage {
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  const Stage stages[] = {
      {"start", [&] { return game::InGameUI::instance && ++frames > 5; },
       [] { platform::PushKey(platform::Key::Escape); }},
      {"paused",
       [&] {
         // A focus change as the window shows may pause or resume it first: Escape again.
         const platform::Object* panel = world.FindByPath("HUD/PausePanel");
         if (panel && panel->activeSelf()) return label() == "SOUND: ON";
         if (++frames % 30 == 0) platform::PushKey(platform::Key::Escape);
         return false;
       },
       [&] {
         const glm::vec2 at = WindowPointOf(*world.FindByPath("HUD/PausePanel/Card/SoundButton"));
         platform::PushPointerDown(at);
         platform::PushPointerUp(at);
       }},
      {"the switch pressed", [&] { return saves == 1 && saved(true) && label() == "SOUND: OFF"; },
       [] { platform::PushKey(platform::Key::M); }},
      {"M pressed", [&] { return saves == 2 && saved(false) && label() == "SOUND: ON"; },
       [] { platform::PushQuit(); }},
  };
  size_t stage = 0;
  platform::WindowOptions wo;
  wo.settingsFile = settings;
  wo.quitAfterSeconds = 60;
  wo.onSettingsSaved = [&] { ++saves; };
  wo.afterFrame = [&](platform::World&) {
    if (stage < std::size(stages) && stages[stage].ready()) stages[stage++].act();
  };
  EXPECT_EQ(platform::RunWindowed(world, wo), 0);
  EXPECT_EQ(stage, std::size(stages))
      << "stuck waiting for \"" << (stage < std::size(stages) ? stages[stage].name : "") << "\"";
  EXPECT_EQ(saves, 2);
}

TEST(Window, EveryInputAPlayerOwns) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  RuntimeOptions options;
  options.storeFile = dir / "store.db";
  auto runtime = StartOnTheGamesContent(options);
  ASSERT_NE(runtime, nullptr);
  platform::World& world = runtime->world();
  world.LoadSceneNow(1);

  int frames = 0, wait = 0;
  glm::vec3 from{0.0f};
  // A handle, not an address: the restarted level's vehicle may take the old one's memory.
  platform::Ref<game::Vehicle> vehicle;
  auto rig = [] { return game::GameManager::instance->vehicleParent->node().position(); };
  auto moved = [&] { return glm::length(rig() - from) > 0.5f; };
  auto paused = [&] {
    const platform::Object* panel = world.FindByPath("HUD/PausePanel");
    return panel && panel->activeSelf() && world.timeScale() == 0.0f;
  };
  auto restarted = [&] { return game::Vehicle::instance && !vehicle; };
  auto always = [] { return true; };
  // Each stage waits until it is `ready`, then acts once, after a shown frame.
  struct Stage {
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  const Stage stages[] = {
      {"start",
       [&] {
         // The window shown again may come with a focus change, which pauses.
         if (paused() && wait % 10 == 0) platform::PushKey(platform::Key::Escape);
         return game::GameManager::instance && ++wait > 5 && !paused();
       },
       [&] {
         from = rig();
         platform::PushKeyHeld(platform::Key::Space, true);
       }},
      {"Space drives", moved,
       [&] {
         platform::PushKeyHeld(platform::Key::Space, false);
         platform::PushPadButton(platform::PadButton::A, true);
         from = rig();
       }},
      {"the controller's A drives", moved,
       [&] {
         platform::PushPadButton(platform::PadButton::A, false);
         vehicle = game::Vehicle::instance;
         platform::PushTouch(true, {0.5f, 0.5f}, 1);
         platform::PushTouch(true, {0.5f, 0.7f}, 2);
       }},
      {"a second finger restarts", restarted,
       [&] {
         platform::PushTouch(false, {0.5f, 0.7f}, 2);
         platform::PushTouch(false, {0.5f, 0.5f}, 1);
         vehicle = game::Vehicle::instance;
         platform::PushPadButton(platform::PadButton::B, true);
         platform::PushPadButton(platform::PadButton::B, false);
       }},
      {"the controller's B restarts", restarted, [] { platform::PushFocus(false); }},
      {"focus lost", always, [] { platform::PushFocus(true); }},
      {"back to the pause panel", paused, [] { platform::PushKey(platform::Key::Escape); }},
      {"Escape resumes", [&] { return !paused() && world.timeScale() == 1.0f; },
       [] { platform::PushBackground(true); }},
      {"in the background", always, [] { platform::PushBackground(false); }},
      {"back from the background to the pause panel", paused,
       [&] {
         platform::PushContextLost();
         wait = 0;
       }},
      {"drawing after the context is made again", [&] { return ++wait == 10; },
       [&] {
         world.Get<platform::Screen>().Capture("after_reset.png", 1);
         platform::PushQuit();
       }},
  };
  size_t stage = 0;
  platform::WindowOptions wo;
  wo.settingsFile = dir / "settings.json";
  wo.screenshotDir = dir / "screenshots";
  wo.quitAfterSeconds = 120;
  wo.afterFrame = [&](platform::World&) {
    ++frames;
    if (stage < std::size(stages) && stages[stage].ready()) stages[stage++].act();
  };
  EXPECT_EQ(platform::RunWindowed(world, wo), 0);
  EXPECT_EQ(stage, std::size(stages))
      << "stuck waiting for \"" << (stage < std::size(stages) ? stages[stage].name : "")
      << "\" after " << frames << " frames";
  std::ifstream shot(dir / "screenshots" / "after_reset.png", std::ios::binary | std::ios::ate);
  EXPECT_GT(static_cast<long>(shot.tellg()), 1000)
      << "frames are drawn after the context came back";
}

// The window's own keys from a script work as the keyboard's do, and the keyboard's are recorded
// so that a replay works them too: three scripted presses of M mute, the keyboard's fourth
// unmutes.
TEST(Window, AScriptPressesTheWindowsOwnKeys) {
  const auto game = StartOnTheGamesContent();
  ASSERT_NE(game, nullptr);
  const std::filesystem::path& dir = game->folder();
  InputScript script;
  std::vector<std::string> errors;
  ASSERT_TRUE(script.Parse("0.1 key M\n0.2 key M\n0.3 key F11\n0.4 key F11\n0.5 key M\n",
                           "keys.txt", errors));
  platform::WindowOptions wo;
  wo.settingsFile = dir / "settings.json";
  wo.quitAfterSeconds = 120;  // a safety net only
  InputRecorder recorder;
  const platform::Hook replaying =
      AttachWindowInput(game->runtime(), script, &recorder, 1.0 / 60, wo);
  bool mutedByScript = false;
  int frames = 0;
  wo.afterFrame = [&](platform::World&) {
    if (++frames == 45) {
      mutedByScript = platform::LoadMuted(wo.settingsFile);
      platform::PushKey(platform::Key::M);
    }
    if (frames == 50) platform::PushQuit();
  };
  ASSERT_EQ(platform::RunWindowed(game->world(), wo), 0);
  EXPECT_TRUE(mutedByScript) << "the script's three presses of M";
  EXPECT_FALSE(platform::LoadMuted(wo.settingsFile)) << "the keyboard's M after them";
  EXPECT_NE(recorder.text().find(" key M\n"), std::string::npos) << recorder.text();
}

// F11 on an X server with no window manager (the test's): the window really covers the display
// and the frames are drawn at that size, then F11 gives back the window as it was.
TEST(Window, F11CoversTheDisplayWithoutAWindowManager) {
  const auto game = StartOnTheGamesContent();
  ASSERT_NE(game, nullptr);
  platform::World& world = game->world();
  std::vector<testing::WindowPlace> seen;  // after each F11, and before the first
  std::vector<glm::ivec2> drawn;
  int frames = 0;
  platform::WindowOptions wo;
  wo.title = "Courier F11 test";
  wo.quitAfterSeconds = 60;
  wo.afterFrame = [&](platform::World& w) {
    if (++frames % 20 != 0) return;
    seen.push_back(testing::DisplayWindowPlace(wo.title).value_or(testing::WindowPlace{}));
    const platform::Screen& screen = w.Get<platform::Screen>();
    drawn.emplace_back(screen.width(), screen.height());
    if (seen.size() < 3) {
      platform::PushKey(platform::Key::F11);
    } else {
      platform::PushQuit();
    }
  };
  ASSERT_EQ(platform::RunWindowed(world, wo), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].width, 540);
  EXPECT_EQ(seen[0].height, 960);
  // The test's display: xvfb-run's screen of 1280x1024.
  EXPECT_EQ(seen[1].x, 0);
  EXPECT_EQ(seen[1].y, 0);
  EXPECT_EQ(seen[1].width, 1280);
  EXPECT_EQ(seen[1].height, 1024);
  EXPECT_EQ(drawn[1], glm::ivec2(seen[1].width, seen[1].height)) << "drawn at the window's size";
  EXPECT_EQ(seen[2].width, 540) << "F11 again gives the window back";
  EXPECT_EQ(seen[2].height, 960);
  EXPECT_EQ(drawn[2], glm::ivec2(540, 960));
}

// Started from a menu nobody reads standard error: broken content must say why on the screen.
TEST(Window, AGameThatCannotStartSaysWhyInAMessageBox) {
  courier::testing::TempDir dir;
  const std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(std::string(COURIER_SOURCE_DIR) + "/content", content,
                        std::filesystem::copy_options::recursive);
  courier::testing::WriteBytes(content / "scenes.json", "{");
  const std::string command =
      "exec " + std::string(COURIER_BINARY_DIR) + "/bin/courier --content " + content.string() +
      " --store " + (dir.path() / "store.db").string() + " 2>" + (dir.path() / "err").string();
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shown = courier::testing::DisplayHasWindowTitled("Courier cannot start");
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(shown) << "no message box; the game said: "
                     << courier::testing::ReadBytes(dir.path() / "err");
  EXPECT_NE(courier::testing::ReadBytes(dir.path() / "err").find("scenes.json"), std::string::npos)
      << "and standard error says why as well";
}

}  // namespace
}  // namespace courier
