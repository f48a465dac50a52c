/*
 * Runs a World in an SDL window: a loop polls events, steps the World by real time and swaps the
 * drawn frame. Events are not applied on arrival, except for the window's own keys and state; they
 * queue as PointerActions, which the Input stage of the next step plays in order. Drawing happens
 * inside the step too, so Swap must follow it. A shared Session owns everything for the run, and
 * services it replaced in the World are put back before it is destroyed.
 */
#include "platform/device/run_windowed.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/world.h"
#include "platform/device/gl_capture.h"
#include "platform/device/gl_context.h"
#include "platform/device/gl_renderer.h"
#include "platform/device/sdl_audio.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/input.h"
#include "platform/media/mute_setting.h"
#include "platform/media/pointer_router.h"
#include "platform/media/screen.h"

namespace platform {
namespace {

// The most time one measured frame passes to the World: after a stall of 1 s the game moves on by
// 0.05 s.
constexpr double kMaxFrameSeconds = 1.0 / 20.0;
constexpr double kMinFrameSeconds = 1.0 / 240.0;  // spares the CPU where vsync does not pace
// Short enough that the time limit and afterFrame still get their turn while the window is away.
constexpr int kPausedWaitMs = 50;

// What a window event asks of the Input stage; applied there so that presses and clicks
// happen inside the frame, in the frame's input step.
struct PointerAction {
  enum Kind { Down, Move, Up, Secondary, Key, Cancel } kind;
  glm::vec2 canvas{0.0f};
  platform::Key key = platform::Key::None;
};

// Reads the size from the context at each call, so it follows a resized window. It holds
// references to the Session's renderer and context and must not outlive them.
class WindowScreen final : public Screen {
 public:
  WindowScreen(World& world, GlContext& context, GlRenderer& renderer, std::filesystem::path dir)
      : world_(world), context_(context), renderer_(renderer), dir_(std::move(dir)) {}
  [[nodiscard]] int width() const override { return context_.drawableSize().x; }
  [[nodiscard]] int height() const override { return context_.drawableSize().y; }
  void Capture(const std::string& fileName, int multiplier) override {
    CapturePng(renderer_, world_, context_.drawableSize() * std::max(1, multiplier), dir_,
               fileName);
  }

 private:
  World& world_;
  GlContext& context_;
  GlRenderer& renderer_;
  std::filesystem::path dir_;
};

// Everything one run of the window owns. The World's systems hold it weakly, so after the run
// they do nothing.
struct Session {
  World& world;
  const WindowOptions& options;
  GlContext* context = nullptr;  // the process's window, hidden again when the run ends
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<WindowScreen> screen;
  SdlAudio audio;
  Input ownInput;
  // Points to the World's own Input if it had one, else to ownInput; providedInput tells which,
  // and so who starts its frames.
  Input* input = nullptr;
  PointerRouter router;
  std::vector<PointerAction> actions;
  Screen* previousScreen = nullptr;
  AudioDevice* previousAudio = nullptr;
  bool providedInput = false;
  bool focused = true;  // without a window manager no focus event ever comes
  bool minimised = false;
  bool running = true;
  // Means something only while fingerDown is true.
  SDL_FingerID finger = 0;
  bool fingerDown = false;

  Session(World& w, const WindowOptions& o) : world(w), options(o) {}

  [[nodiscard]] bool paused() const { return minimised || !focused; }

  glm::vec2 CanvasSizeNow() const { return CanvasSize(glm::vec2(context->drawableSize())); }

  // Window coordinates (screen units) to canvas reference pixels.
  glm::vec2 ToCanvas(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(context->window()), &w, &h);
    const glm::vec2 drawable(context->drawableSize());
    const glm::vec2 pixels = glm::vec2(x, y) * drawable / glm::vec2(std::max(w, 1), std::max(h, 1));
    return WindowToCanvas(pixels, drawable);
  }

  // Plays the queued actions in the order they arrived, so a press and release within one frame
  // both count. Moves are not told to onPlayerAction; the router's other results are told when
  // they hold an action.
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
          Tell({.kind = PlayerAction::Secondary});
          break;
        case PointerAction::Key:
          input->PressKey(a.key);
          Tell({.kind = PlayerAction::KeyPress, .key = a.key});
          break;
        case PointerAction::Cancel:
          Tell(router.Cancel(*input));
          break;
      }
    }
    // When one pass of the loop makes several fixed steps, the first takes all the actions and the
    // rest find none. When a pass makes no step, they wait here for the next.
    actions.clear();
  }

  void Tell(const PlayerAction& action) const {
    if (options.onPlayerAction) options.onPlayerAction(action);
  }
  void Tell(const std::optional<PlayerAction>& action) const {
    if (action) Tell(*action);
  }

  void ToggleFullscreen() {
    auto* w = static_cast<SDL_Window*>(context->window());
    const bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // Works at once, outside the World's step, and saves right away so that the choice survives
  // however the run ends.
  void ToggleMute() {
    audio.SetMuted(!audio.muted());
    SaveMuted(options.settingsFile, audio.muted());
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
      default:
        // Leaves before the check below, so a move or resize while away queues no further Cancel.
        return;
    }
    // A press cannot survive the window going away: it would keep driving on return.
    if (paused()) actions.push_back({PointerAction::Cancel});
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
        OnKey(e.key);
        break;
      default:
        break;
    }
  }

  // The first finger down is the primary pointer until it lifts; other fingers are ignored.
  void OnFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    if (type == SDL_FINGERDOWN && fingerDown) return;
    // Drops moves and lifts of any finger but the one followed, so a second finger cannot end the
    // first one's press.
    if (type != SDL_FINGERDOWN && (!fingerDown || f.fingerId != finger)) return;
    const glm::vec2 drawable(context->drawableSize());
    // SDL gives finger positions as fractions of the window, so the drawable size alone makes them
    // pixels: 0.5 of 1080 is 540.
    const glm::vec2 at = WindowToCanvas(glm::vec2(f.x, f.y) * drawable, drawable);
    if (type == SDL_FINGERDOWN) {
      fingerDown = true;
      finger = f.fingerId;
      actions.push_back({PointerAction::Down, at});
    } else if (type == SDL_FINGERUP) {
      fingerDown = false;
      actions.push_back({PointerAction::Up, at});
    } else {
      actions.push_back({PointerAction::Move, at});
    }
  }

  void OnKey(const SDL_KeyboardEvent& k) {
    // A held key counts once, or F11 and M would flip back and forth.
    if (k.repeat) return;
    // The cast relies on Key having SDL's keycode values. Keys that KeyName has no name for are
    // dropped below.
    const auto key = static_cast<Key>(k.keysym.sym);
    if (key == Key::F11) return ToggleFullscreen();
    if (key == Key::M) return ToggleMute();
    if (!KeyName(key).empty()) actions.push_back({PointerAction::Key, {}, key});
  }
};

}  // namespace

int RunWindowed(World& world, const WindowOptions& options) {
  // Keeps SDL from making mouse events out of touches, which would press twice for one finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // SDL counts these starts, so each return after a success needs exactly one SDL_QuitSubSystem.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "window: SDL events do not start: %s\n", SDL_GetError());
    return 1;
  }
  // The only lasting strong reference. The systems added below stay in the World after the run and
  // hold weak ones.
  auto session = std::make_shared<Session>(world, options);
  Session& s = *session;
  s.context = GlContext::Acquire(GlContext::Kind::Window, options.title,
                                 {std::max(1, options.width), std::max(1, options.height)});
  if (!s.context) {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return 1;
  }
  // Without a display SDL falls back to drivers that draw where nobody sees.
  if (const std::string_view driver =
          SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      driver == "offscreen" || driver == "dummy") {
    std::fprintf(stderr, "no display; use --headless\n");
    s.context->Release();
    session.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return 1;
  }
  // Swap then waits for the display. The result is not checked because kMinFrameSeconds paces the
  // loop where this has no effect.
  SDL_GL_SetSwapInterval(1);
  s.renderer = std::make_unique<GlRenderer>(world);
  if (!s.renderer->ok()) {
    std::fprintf(stderr, "window: the renderer cannot start\n");
    s.context->Release();
    session.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return 1;
  }
  s.screen = std::make_unique<WindowScreen>(world, *s.context, *s.renderer, options.screenshotDir);
  // Done before the audio is provided to the World, so a remembered mute holds from the first
  // sound.
  s.audio.SetMuted(LoadMuted(options.settingsFile));

  s.input = world.Find<Input>();
  if (!s.input) {
    s.input = &s.ownInput;
    s.providedInput = true;
    world.Provide<Input>(s.input);
  }
  // Both must be looked up before the calls below replace them.
  s.previousScreen = world.Find<Screen>();
  s.previousAudio = world.Find<AudioDevice>();
  world.Provide<Screen>(s.screen.get());
  world.Provide<AudioDevice>(&s.audio);
  std::weak_ptr<Session> weak = session;
  world.AddSystem(Stage::Input, [weak](World&) {
    if (auto live = weak.lock()) live->RunInputStage();
  });
  // Render fills the back buffer during the step; the loop shows it with Swap.
  world.AddSystem(Stage::Draw, [weak](World& w) {
    if (auto live = weak.lock()) live->renderer->Render(w, live->context->drawableSize());
  });

  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 last = start;
  double owed = 0;  // real time not yet stepped, with a fixed step
  while (s.running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.OnEvent(e);
    // Closing takes effect before another step is made.
    if (!s.running) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    // Counts from the start of the loop, time spent paused included.
    if (options.quitAfterSeconds > 0 &&
        static_cast<double>(now - start) / frequency >= options.quitAfterSeconds) {
      break;
    }
    if (s.paused()) {
      // No time passes while away: the clock restarts on return.
      SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
      last = SDL_GetPerformanceCounter();
      // Called here as well, so a callback that pushes events can bring the focus back.
      if (options.afterFrame) options.afterFrame(world);
      continue;
    }
    double dt = static_cast<double>(now - last) / frequency;
    if (dt < kMinFrameSeconds) {
      // last is left alone, so the time keeps adding up. With 1 ms passed, 3.17 ms are missing:
      // cut to 3, plus 1, the wait is 4 ms and does not fall short.
      SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - dt) * 1000.0) + 1);
      continue;
    }
    last = now;
    if (options.fixedStep > 0) {
      // Whole steps only, as many as real time has run ahead; a long stall is not made up.
      owed = std::min(owed + dt, std::max(kMaxFrameSeconds, options.fixedStep));
      // Nothing new was drawn, so there is nothing to swap; the time stays in owed.
      if (owed < options.fixedStep) continue;
      for (; owed >= options.fixedStep; owed -= options.fixedStep) world.Step(options.fixedStep);
    } else {
      world.Step(std::min(dt, kMaxFrameSeconds));
    }
    s.context->Swap();
    if (options.afterFrame) options.afterFrame(world);
  }

  // Each service is put back only if it is still this run's, so one provided by someone else
  // meanwhile stays. This must come before the reset, which destroys the objects the World points
  // to.
  if (world.Find<Screen>() == s.screen.get()) world.Provide<Screen>(s.previousScreen);
  if (world.Find<AudioDevice>() == &s.audio) world.Provide<AudioDevice>(s.previousAudio);
  if (s.providedInput && world.Find<Input>() == s.input) world.Provide<Input>(nullptr);
  // Copied out because s dies with the session. The renderer is destroyed by the reset, while the
  // context is still held, and only then is the window released.
  GlContext* context = s.context;
  session.reset();
  context->Release();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  return 0;
}

}  // namespace platform
