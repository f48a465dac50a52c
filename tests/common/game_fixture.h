#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/runtime.h"
#include "platform/core/world.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {

// The whole headless game for behaviour tests: the real World with physics, tweens, input,
// recording audio and screen, a store in a fresh temporary file, and a content of fixture
// scenes. Time is the fixed step of 1/60 s.
class GameFixture {
 public:
  GameFixture();
  ~GameFixture();

  // Numbered scenes 0, 1, ... from files under tests/scenes/ (e.g. "run/cash_in.json"), with
  // templates from tests/scenes/templates/. Problems of the files fail the test.
  void UseScenes(const std::vector<std::string>& files);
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
  [[nodiscard]] std::filesystem::path storeFile() const;

  platform::World& world() { return runtime_->world(); }
  platform::Store& store() { return runtime_->store(); }
  platform::RecordingAudio& audio() { return runtime_->audio(); }
  platform::RecordingScreen& screen() { return runtime_->screen(); }
  Runtime& runtime() { return *runtime_; }

 private:
  static void Fail(const std::string& why);
  TempDir dir_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<std::string> log_;
};

// tests/scenes/<relative>
[[nodiscard]] std::filesystem::path FixturePath(std::string_view relative);

}  // namespace courier::testing
