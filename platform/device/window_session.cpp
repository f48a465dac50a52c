// The window's session, the same on every platform: SDL events into the Input stage, the step
// paced to real time, the screen, sound and a lost GL context. The loop around it is the
// platform's own (run_windowed_desktop.cpp, run_windowed_web.cpp; see window_platform.h).
#include "platform/device/run_windowed.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "platform/device/gl_capture.h"
#include "platform/device/gl_context.h"
#include "platform/device/gl_renderer.h"
#include "platform/device/sdl_audio.h"
#include "platform/device/window_platform.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/input.h"
#include "platform/media/mute_setting.h"
#include "platform/media/pointer_router.h"
#include "platform/media/screen.h"
#include "platform/media/touch_fingers.h"

namespace platform {
namespace {

constexpr double kMaxFrameSeconds = 1.0 / 20.0;
constexpr double kMinFrameSeconds = 1.0 / 240.0;  // spares the CPU where vsync does not pace

// What a window event asks of the Input stage; applied there so that presses and clicks
// happen inside the frame, in the frame's input step.
struct PointerAction {
  enum Kind { Down, Move, Up, Secondary, Key, KeyDown, KeyUp, PadDown, PadUp, Pause, Cancel } kind;
  glm::vec2 canvas{0.0f};
  platform::Key key = platform::Key::None;
};

// Space and Enter drive while held (see Input); every other key is a press.
bool IsDriveKey(Key key) {
  return key == Key::Space || key == Key::Enter;
}

Key KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_AC_BACK:  // a phone's back button
      return Key::Escape;
    default:
      return static_cast<Key>(sym);
  }
}

class WindowScreen final : public Screen {
 public:
  // `renderer` is the session's, which is made again when the GL context is lost.
  WindowScreen(World& world, GlContext& context, const std::unique_ptr<GlRenderer>& renderer,
               std::filesystem::path dir)
      : world_(world), context_(context), renderer_(renderer), dir_(std::move(dir)) {}
  [[nodiscard]] int width() const override { return context_.drawableSize().x; }
  [[nodiscard]] int height() const override { return context_.drawableSize().y; }
  void Capture(const std::string& fileName, int multiplier) override {
    CapturePng(*renderer_, world_, context_.drawableSize() * std::max(1, multiplier), dir_,
               fileName);
  }

 private:
  World& world_;
  GlContext& context_;
  const std::unique_ptr<GlRenderer>& renderer_;
  std::filesystem::path dir_;
};

// Everything one run of the window owns; its systems and services leave the World with it.
struct Session {
  World& world;
  const WindowOptions& options;
  GlContext* context = nullptr;  // the process's window, hidden again when the run ends
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<WindowScreen> screen;
  SdlAudio audio;
  Input ownInput;
  Input* input = nullptr;
  PointerRouter router;
  std::vector<PointerAction> actions;
  bool providedInput = false;
  bool savedMuted = false;  // what the settings file holds
  bool focused = true;      // without a window manager no focus event ever comes
  bool minimised = false;
  bool background = false;  // a phone sent the app away
  bool running = true;
  TouchFingers fingers;
  std::vector<SDL_GameController*> pads;
  std::vector<Hook> hooks;  // last: they go first

  Session(World& w, const WindowOptions& o) : world(w), options(o) {}
  ~Session() {
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  }

  [[nodiscard]] bool paused() const { return minimised || !focused || background; }

  glm::vec2 CanvasSizeNow() const { return CanvasSize(glm::vec2(context->drawableSize())); }

  // Window coordinates (screen units) to canvas reference pixels.
  glm::vec2 ToCanvas(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(context->window()), &w, &h);
    const glm::vec2 drawable(context->drawableSize());
    const glm::vec2 pixels = glm::vec2(x, y) * drawable / glm::vec2(std::max(w, 1), std::max(h, 1));
    return WindowToCanvas(pixels, drawable);
  }

  void RunInputStage() {
    // An Input the World already had is started each frame by its owner, before this stage.
    if (providedInput) input->BeginFrame();
    const glm::vec2 canvas = CanvasSizeNow();
    for (const PointerAction& a : actions) {
      switch (a.kind) {
        case PointerAction::Down:
          Tell(router.Down(world, *input, a.canvas, canvas));
          break;
        case PointerAction::Move:
          router.Move(world, *input, a.canvas, canvas);
          break;
        case PointerAction::Up:
          Tell(router.Up(world, *input, a.canvas, canvas));
          break;
        case PointerAction::Secondary:
          input->SetPointer(a.canvas);
          input->PressSecondary();
          Tell(PlayerAction{.kind = PlayerAction::Secondary});
          break;
        case PointerAction::Key:
          if (!WindowKey(a.key)) input->PressKey(a.key);
          Tell(PlayerAction{.kind = PlayerAction::KeyPress, .key = a.key});
          break;
        case PointerAction::KeyDown:
        case PointerAction::KeyUp:
          TellDriveChange([&] { input->SetKeyHeld(a.key, a.kind == PointerAction::KeyDown); });
          break;
        case PointerAction::PadDown:
        case PointerAction::PadUp:
          TellDriveChange([&] { input->SetPadHeld(a.kind == PointerAction::PadDown); });
          break;
        case PointerAction::Pause:
          input->RequestPause();
          Tell(PlayerAction{.kind = PlayerAction::Pause});
          break;
        case PointerAction::Cancel:
          Tell(router.Cancel(*input));
          input->ReleaseAll();
          break;
      }
    }
    actions.clear();
    // A script's or a recording's press of the window's own keys acts as the keyboard's does.
    if (!providedInput) {
      for (Key key : {Key::F11, Key::M}) {
        if (input->KeyPressed(key)) WindowKey(key);
      }
    }
  }

  // F11 and M belong to the window and never reach the game; false for any other key.
  bool WindowKey(Key key) {
    if (key == Key::F11) ToggleFullscreen();
    if (key == Key::M) ToggleMute();
    return key == Key::F11 || key == Key::M;
  }

  // A key or a controller button that starts or ends the drive is told as the pointer's hold or
  // release would be, so a recording replays it.
  template <class Change>
  void TellDriveChange(Change change) const {
    const bool before = input->primaryHeld();
    change();
    if (input->primaryHeld() != before) {
      Tell(PlayerAction{.kind = before ? PlayerAction::Release : PlayerAction::Hold});
    }
  }

  void Tell(const PlayerAction& action) const {
    if (options.onPlayerAction) options.onPlayerAction(action);
  }
  void Tell(const std::optional<PlayerAction>& action) const {
    if (action) Tell(*action);
  }

  void ToggleFullscreen() { platform::ToggleFullscreen(context->window()); }

  void ToggleMute() { audio.SetMuted(!audio.muted()); }

  // The switch is saved as soon as it changes, whoever changed it (M, the game's sound switch).
  void KeepMuteSetting() {
    if (audio.muted() == savedMuted) return;
    savedMuted = audio.muted();
    if (SaveMuted(options.settingsFile, savedMuted) && options.onSettingsSaved) {
      options.onSettingsSaved();
    }
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
        minimised = false;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        running = false;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_SHOWN:
        if (!HiddenMeansAway()) return;
        minimised = e.event == SDL_WINDOWEVENT_HIDDEN;
        break;
      default:
        return;
    }
    if (paused()) LeaveGame();
  }

  // A press cannot survive the window going away (it would keep driving on return), and the
  // player comes back to the pause panel. Every store write has returned durable already.
  void LeaveGame() {
    fingers.Reset();
    actions.push_back({PointerAction::Cancel});
    actions.push_back({PointerAction::Pause});
  }

  // A phone's app events: to the background, back, or being ended by the system.
  void OnAppEvent(Uint32 type) {
    switch (type) {
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        if (!background) LeaveGame();
        background = true;
        break;
      case SDL_APP_WILLENTERFOREGROUND:
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        background = false;
        // A phone may take the GL context away while the app is in the background.
        if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(context->window()),
                               SDL_GL_GetCurrentContext()) != 0 ||
            !SDL_GL_GetCurrentContext()) {
          RenewGl();
        }
        break;
      case SDL_APP_TERMINATING:
        running = false;
        break;
      default:
        break;
    }
  }

  // The GL context was lost: everything made in it goes, a fresh context and renderer come.
  void RenewGl() {
    renderer.reset();
    if (!RenewContext(*context)) {
      running = false;
      return;
    }
    renderer = std::make_unique<GlRenderer>(world);
    if (!renderer->ok()) {
      ReportError("window: the renderer cannot start again after the GL context was lost");
      running = false;
    }
  }

  void OnPadButton(const SDL_ControllerButtonEvent& b) {
    const bool down = b.state == SDL_PRESSED;
    switch (b.button) {
      case SDL_CONTROLLER_BUTTON_A:
        actions.push_back({down ? PointerAction::PadDown : PointerAction::PadUp});
        break;
      case SDL_CONTROLLER_BUTTON_B:
        if (down) actions.push_back({PointerAction::Secondary, input->pointer()});
        break;
      case SDL_CONTROLLER_BUTTON_START:
        if (down) actions.push_back({PointerAction::Key, {}, Key::Escape});
        break;
      default:
        break;
    }
  }

  void OnPadDevice(const SDL_ControllerDeviceEvent& d, Uint32 type) {
    if (type == SDL_CONTROLLERDEVICEADDED) {
      if (SDL_GameController* pad = SDL_GameControllerOpen(d.which)) pads.push_back(pad);
      return;
    }
    for (auto it = pads.begin(); it != pads.end(); ++it) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == d.which) {
        SDL_GameControllerClose(*it);
        pads.erase(it);
        actions.push_back({PointerAction::PadUp});
        return;
      }
    }
  }

  void OnEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers are handled as fingers
        const glm::vec2 at = ToCanvas(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
          actions.push_back({down ? PointerAction::Down : PointerAction::Up, at});
        } else if (e.button.button == SDL_BUTTON_RIGHT && down) {
          actions.push_back({PointerAction::Secondary, at});
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          actions.push_back({PointerAction::Move, ToCanvas(e.motion.x, e.motion.y)});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        OnFinger(e.tfinger, e.type);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        OnKey(e.key);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        OnPadButton(e.cbutton);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        OnPadDevice(e.cdevice, e.type);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
      case SDL_APP_TERMINATING:
        OnAppEvent(e.type);
        break;
      case SDL_RENDER_DEVICE_RESET:
        RenewGl();
        break;
      default:
        break;
    }
  }

  void OnFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    const TouchFingers::Meaning m = type == SDL_FINGERDOWN ? fingers.Down(f.fingerId)
                                    : type == SDL_FINGERUP ? fingers.Up(f.fingerId)
                                                           : fingers.Move(f.fingerId);
    const glm::vec2 drawable(context->drawableSize());
    const glm::vec2 at = WindowToCanvas(glm::vec2(f.x, f.y) * drawable, drawable);
    switch (m) {
      case TouchFingers::Meaning::PrimaryDown:
        actions.push_back({PointerAction::Down, at});
        break;
      case TouchFingers::Meaning::PrimaryMove:
        actions.push_back({PointerAction::Move, at});
        break;
      case TouchFingers::Meaning::PrimaryUp:
        actions.push_back({PointerAction::Up, at});
        break;
      case TouchFingers::Meaning::SecondaryPress:
        actions.push_back({PointerAction::Secondary, at});
        break;
      case TouchFingers::Meaning::None:
        break;
    }
  }

  void OnKey(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    const Key key = KeyOf(k.keysym.sym);
    const bool down = k.type == SDL_KEYDOWN;
    if (IsDriveKey(key)) {
      actions.push_back({down ? PointerAction::KeyDown : PointerAction::KeyUp, {}, key});
      return;
    }
    if (down && !KeyName(key).empty()) actions.push_back({PointerAction::Key, {}, key});
  }
};

// The window's run: the setup of RunWindowed, one loop pass per Frame, the teardown when it goes.
class Run final : public WindowRun {
 public:
  Run(World& world, const WindowOptions& options) : world_(world), options_(options) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() override {
    if (session_) {
      GlContext* context = session_->context;
      session_.reset();
      if (context) context->Release();
    }
    if (events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  bool Start();
  bool Frame() override;

 private:
  World& world_;
  const WindowOptions& options_;
  bool controllers_ = false;
  bool events_ = false;
  std::unique_ptr<Session> session_;
  double frequency_ = 1.0;
  Uint64 start_ = 0;
  Uint64 last_ = 0;
  double owed_ = 0;  // real time not yet stepped, with a fixed step
};

bool Run::Start() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Controllers are optional: without the subsystem the game plays on pointer and keys.
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    ReportErrorF("window: SDL events do not start: %s", SDL_GetError());
    return false;
  }
  events_ = true;
  session_ = std::make_unique<Session>(world_, options_);
  Session& s = *session_;
  s.context = GlContext::Acquire(GlContext::Kind::Window, options_.title,
                                 {std::max(1, options_.width), std::max(1, options_.height)});
  if (!s.context) return false;
  // Without a display SDL falls back to drivers that draw where nobody sees.
  if (const std::string_view driver =
          SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      driver == "offscreen" || driver == "dummy") {
    ReportError("no display; use --headless");
    return false;
  }
  PrepareContext();
  s.renderer = std::make_unique<GlRenderer>(world_);
  if (!s.renderer->ok()) {
    ReportError("window: the renderer cannot start");
    return false;
  }
  s.screen = std::make_unique<WindowScreen>(world_, *s.context, s.renderer, options_.screenshotDir);
  s.savedMuted = LoadMuted(options_.settingsFile);
  s.audio.SetMuted(s.savedMuted);

  s.input = world_.Find<Input>();
  if (!s.input) {
    s.input = &s.ownInput;
    s.providedInput = true;
    s.hooks.push_back(world_.Provide<Input>(s.input));
  }
  s.hooks.push_back(world_.Provide<Screen>(s.screen.get()));
  s.hooks.push_back(world_.Provide<AudioDevice>(&s.audio));
  s.hooks.push_back(world_.AddSystem(Stage::Input, [&s](World&) { s.RunInputStage(); }));
  s.hooks.push_back(world_.AddSystem(Stage::Draw, [&s](World& w) {
    if (s.renderer) s.renderer->Render(w, s.context->drawableSize());
  }));

  frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  start_ = SDL_GetPerformanceCounter();
  last_ = start_;
  return true;
}

bool Run::Frame() {
  Session& s = *session_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) s.OnEvent(e);
  if (!s.running) return false;
  AfterEvents(s.context->window());
  const Uint64 now = SDL_GetPerformanceCounter();
  if (options_.quitAfterSeconds > 0 &&
      static_cast<double>(now - start_) / frequency_ >= options_.quitAfterSeconds) {
    return false;
  }
  if (s.paused()) {
    // No time passes while away: the clock restarts on return.
    WaitWhileAway();
    last_ = SDL_GetPerformanceCounter();
    if (options_.afterFrame) options_.afterFrame(world_);
    return true;
  }
  const double dt = static_cast<double>(now - last_) / frequency_;
  if (dt < kMinFrameSeconds) {
    WaitBeforeFrame(kMinFrameSeconds - dt);
    return true;
  }
  last_ = now;
  if (options_.fixedStep > 0) {
    // Whole steps only, as many as real time has run ahead; a long stall is not made up.
    owed_ = std::min(owed_ + dt, std::max(kMaxFrameSeconds, options_.fixedStep));
    if (owed_ < options_.fixedStep) return true;
    for (; owed_ >= options_.fixedStep; owed_ -= options_.fixedStep) {
      world_.Step(options_.fixedStep);
    }
  } else {
    world_.Step(std::min(dt, kMaxFrameSeconds));
  }
  s.context->Swap();
  s.KeepMuteSetting();
  if (options_.afterFrame) options_.afterFrame(world_);
  return true;
}

}  // namespace

std::unique_ptr<WindowRun> StartWindowRun(World& world, const WindowOptions& options) {
  auto run = std::make_unique<Run>(world, options);
  if (!run->Start()) return nullptr;
  return run;
}

}  // namespace platform
