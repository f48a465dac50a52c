#include "tests/common/game_fixture.h"

#include <gtest/gtest.h>

#include "app/content_loading.h"

namespace courier::testing {

std::filesystem::path FixturePath(std::string_view relative) {
  return std::filesystem::path(COURIER_SOURCE_DIR) / "tests" / "scenes" / relative;
}

GameFixture::GameFixture() {
  std::string error, notice;
  RuntimeOptions options;
  options.storeFile = dir_.path() / "store.db";
  runtime_ = Runtime::Create(options, error, notice);
  if (!runtime_) Fail("no store: " + error);
  world().log().SetSink([this](std::string_view line) { log_.emplace_back(line); });
}

// The runtime goes first (it is declared after the folder), closing the store before the
// folder is removed.
GameFixture::~GameFixture() = default;

void GameFixture::Fail(const std::string& why) {
  ADD_FAILURE() << why;
  throw std::runtime_error(why);
}

std::filesystem::path GameFixture::storeFile() const {
  return dir_.path() / "store.db";
}

void GameFixture::UseScenes(const std::vector<std::string>& files) {
  std::vector<std::filesystem::path> paths;
  for (const auto& f : files) paths.push_back(FixturePath(f));
  auto content = platform::Content::FromScenes(paths, FixturePath("templates"));
  platform::Problems problems = content->CheckAll();
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  if (!problems.empty()) Fail("the fixture scenes have problems");
  runtime_->UseContent(std::move(content));
}

void GameFixture::UseContent(const std::filesystem::path& folder) {
  platform::Problems problems;
  auto content = OpenGameContent(folder, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  if (!problems.empty()) Fail("the content has problems");
  runtime_->UseContent(std::move(content));
}

void GameFixture::Load(int index) {
  world().LoadSceneNow(index);
}

void GameFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Presses queued since the last frame land in this one, after Runtime's BeginFrame.
    world().Step(1.0 / 60);
  }
}

void GameFixture::StepSeconds(double seconds) {
  Step(static_cast<int>(seconds * 60.0 + 0.5));
}

void GameFixture::Hold(bool held) {
  runtime_->input().SetPrimaryHeld(held);
}

void GameFixture::PressSecondary() {
  runtime_->QueuePress([](platform::Input& in) { in.PressSecondary(); });
}

void GameFixture::PressKey(platform::Key key) {
  runtime_->QueuePress([key](platform::Input& in) { in.PressKey(key); });
}

platform::Object& GameFixture::At(std::string_view path) {
  platform::Object* o = world().FindByPath(path);
  if (!o) Fail("no object at " + std::string(path));
  return *o;
}

int GameFixture::LogCount(std::string_view line) const {
  int n = 0;
  for (const auto& l : log_) n += l == line ? 1 : 0;
  return n;
}

}  // namespace courier::testing
