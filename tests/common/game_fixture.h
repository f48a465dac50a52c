#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/runtime.h"
#include "platform/core/world.h"
#include "tests/common/throwaway_game.h"

namespace courier::testing {

// The whole headless game for behaviour tests: the real World with physics, tweens, input,
// recording audio and screen, a throwaway store (ThrowawayGame), and a content of fixture
// scenes or a real content folder. Time is the fixed step of 1/60 s.
class GameFixture {
 public:
  GameFixture();
  ~GameFixture();

  // Numbered scenes 0, 1, ... from files under tests/scenes/ (e.g. "run/cash_in.json"), with
  // templates from tests/scenes/templates/. Problems of the files fail the test.
  void UseScenes(const std::vector<std::string>& files);
  // Numbered scenes from any files, with the templates of `templatesFolder`.
  void UseSceneFiles(const std::vector<std::filesystem::path>& files,
                     const std::filesystem::path& templatesFolder);
  // A real content folder (e.g. the repo's content/), checked first.
  void UseContent(const std::filesystem::path& folder);
  // Loads scene `index` now, as the game does at a scene switch; the next Step runs its first
  // frame.
  void Load(int index = 0);

  void Step(int frames = 1);
  void StepSeconds(double seconds);  // whole frames covering `seconds`
  // The primary pointer stays held until released; presses count in the next frame only.
  void Hold(bool held);
  void PressSecondary();
  void PressKey(platform::Key key);

  // The object at a path from the scene root; fails the test when there is none.
  platform::Object& At(std::string_view path);
  template <class T>
  T& Get(std::string_view path) {
    T* c = At(path).Get<T>();
    if (!c) Fail(std::string("no such component on ") + std::string(path));
    return *c;
  }

  // Debug log lines written since the fixture started (or since ClearLog).
  [[nodiscard]] const std::vector<std::string>& log() const { return log_; }
  [[nodiscard]] int LogCount(std::string_view line) const;
  void ClearLog() { log_.clear(); }
  [[nodiscard]] std::filesystem::path storeFile() const { return game_->storeFile(); }

  platform::World& world() { return game_->world(); }
  platform::Store& store() { return runtime().store(); }
  platform::RecordingAudio& audio() { return runtime().audio(); }
  platform::RecordingScreen& screen() { return runtime().screen(); }
  Runtime& runtime() { return game_->runtime(); }

 private:
  static void Fail(const std::string& why);
  std::unique_ptr<ThrowawayGame> game_;
  std::vector<std::string> log_;
};

// tests/scenes/<relative>
[[nodiscard]] std::filesystem::path FixturePath(std::string_view relative);

}  // namespace courier::testing
