#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/player_action.h"

namespace platform {

class World;

struct WindowOptions {
  std::string title = "Courier";
  int width = 540;  // window size at start, in screen units
  int height = 960;
  double quitAfterSeconds = 0.0;  // real seconds; 0 runs until the window is closed
  // The mute switch is remembered here (see mute_setting.h); empty: not remembered.
  std::filesystem::path settingsFile;
  // Called each time the settings file was written (the page makes it last from here).
  std::function<void()> onSettingsSaved;
  // Where Screen::Capture saves; empty: the current folder.
  std::filesystem::path screenshotDir;
  // Seconds per World::Step, the frames paced to real time; 0 steps by the measured frame time.
  double fixedStep = 0.0;
  // Told of every PlayerAction, inside the input stage of the step it happens in.
  std::function<void(const PlayerAction&)> onPlayerAction;
  // Called after each shown frame; window tests push synthetic events from here (see
  // synthetic_events.h) and read the World.
  std::function<void(World&)> afterFrame;
};

// Plays `world` in a portrait, resizable window until it is closed (or quitAfterSeconds pass).
// While it runs it provides the Input (unless the World has one), Screen and AudioDevice
// services and draws at Stage::Draw; the earlier Screen and AudioDevice are provided again
// when it returns. Each frame: events go into Input (at Stage::Input: the left button or the
// first finger is the primary pointer unless it pressed a Button; the right button or a second
// finger is the secondary press; Space or Enter held and a controller's A hold the primary
// control, the controller's B is the secondary press and its Start is Escape, as is a phone's
// back key; other keys are pressed; an Input of the World's own must be started each frame with
// Input::BeginFrame by its owner, at Stage::Input before the window's step, which is added
// when RunWindowed starts), then World::Step with the measured frame time clamped to
// 1/20 s. F11 toggles fullscreen and M toggles mute; both are the window's own keys and do not
// reach Input, though they are told as key presses (so recordings hold them), and a press of
// either in the World's own Input (a replayed script) works them as the keyboard does. While the
// window is minimised, out of focus or in the background the World is not stepped, so no time
// passes; going away releases every held control and asks the game to pause (Input::pauseRequested)
// in the first frame back. A lost GL context (a device reset, or none current on return from the
// background) is made again with a fresh renderer. Returns 0 when closed, 1 when no window could be
// opened (reported; "no display; use --headless" when SDL found no display and would draw unseen).
// A change of the mute (M, or the game's SoundSwitch) is saved in the frame it happens.
// The desktop's loop; a browser's page calls the WindowRun's Frame back instead.
#ifndef __EMSCRIPTEN__
int RunWindowed(World& world, const WindowOptions& options);
#endif

// RunWindowed in steps, for a host that owns the loop (a browser calls back once per display
// refresh): StartWindowRun does what RunWindowed does before its loop (null when no window could
// be opened, reported), each Frame is one pass of the loop (false once the window is closed or
// quitAfterSeconds passed) and the destructor closes the run as RunWindowed does on return. The
// World and the options must outlive it.
class WindowRun {
 public:
  virtual ~WindowRun() = default;
  virtual bool Frame() = 0;
};
[[nodiscard]] std::unique_ptr<WindowRun> StartWindowRun(World& world, const WindowOptions& options);

}  // namespace platform
