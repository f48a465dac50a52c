#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/media/app_info.h"
#include "platform/media/audio_device.h"
#include "platform/media/camera.h"
#include "platform/media/drawn_reach.h"
#include "platform/media/input.h"
#include "platform/media/recording_audio.h"
#include "platform/media/recording_screen.h"
#include "platform/motion/animator_culling.h"
#include "platform/motion/tweens.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/content.h"
#include "platform/store/store.h"

namespace courier {

struct RuntimeOptions {
  std::filesystem::path storeFile;
  bool storeIsDefault = false;   // see IsDefaultStoreFile
  std::optional<uint64_t> seed;  // drawn at random when absent
  int screenWidth = 540;
  int screenHeight = 960;
};

// The assembled game without a window: the World with its systems (physics, tweens), its
// services (store, input, headless audio and screen, product name) and the content. The
// window, the offscreen renderer, the input script and the autoplay attach to it.
class Runtime {
 public:
  // Opens the store (setting a damaged file aside for a fresh one). Null with `error` set when
  // no store can be used; `notice` says what was set aside, if anything.
  static std::unique_ptr<Runtime> Create(const RuntimeOptions& options, std::string& error,
                                         std::string& notice);
  ~Runtime();

  // The content becomes the World's scene host, names the product and picks the font (its own,
  // else the one installed with the game).
  void UseContent(std::unique_ptr<platform::Content> content);
  // The same, handing back the content used until now: objects built from it may still use its
  // templates until the next scene load replaces them.
  [[nodiscard]] std::unique_ptr<platform::Content> ReplaceContent(
      std::unique_ptr<platform::Content> content);
  [[nodiscard]] platform::Content* content() const { return content_.get(); }

  // Replaces the headless screen or audio with a real one (which must outlive the Runtime).
  void UseScreen(platform::Screen& screen);
  void UseAudio(platform::AudioDevice& audio);

  // A press for the next frame (tests, tools): applied at its input stage, after the presses of
  // the previous frame are forgotten.
  void QueuePress(std::function<void(platform::Input&)> press);

  // The random generator's seed, given or drawn: what a replay needs to draw the same.
  [[nodiscard]] uint64_t seed() const { return seed_; }
  platform::World& world() { return world_; }
  platform::Store& store() { return *store_; }
  platform::Input& input() { return input_; }
  platform::RecordingAudio& audio() { return audio_; }
  platform::RecordingScreen& screen() { return screen_; }
  platform::AppInfo& app() { return app_; }

 private:
  explicit Runtime(std::unique_ptr<platform::Store> store, const RuntimeOptions& options);

  platform::World world_;
  uint64_t seed_ = 0;
  std::unique_ptr<platform::Store> store_;
  platform::PhysicsSystem physics_{world_};
  platform::Tweens tweens_{world_};
  // Before any renderer's: its look before drawing comes first at the draw stage.
  platform::AnimatorCulling culling_{world_, platform::CameraReaches, platform::DrawnReach};
  platform::Input input_;
  platform::RecordingAudio audio_;
  platform::RecordingScreen screen_;
  platform::AppInfo app_;
  std::unique_ptr<platform::Content> content_;
  std::vector<std::function<void(platform::Input&)>> queuedPresses_;
  std::vector<platform::Hook> hooks_;  // last: they go first
};

}  // namespace courier
