/*
 * Runs the headless game for behaviour tests: scenes or a content folder are checked and handed to
 * the runtime, a scene is loaded, and frames are then stepped one by one. Content has to be set
 * before Load, since the game starts with none. Setup errors go through Fail, which records a test
 * failure and also throws, so a test body does not carry on with a half-built game.
 */
#include "tests/common/game_fixture.h"

#include <gtest/gtest.h>

#include "app/content_loading.h"

namespace courier::testing {

std::filesystem::path FixturePath(std::string_view relative) {
  return std::filesystem::path(COURIER_SOURCE_DIR) / "tests" / "scenes" / relative;
}

GameFixture::GameFixture() : game_(ThrowawayGame::Create(ThrowawayGame::Content::None)) {
  if (!game_) Fail("the game does not start on a throwaway store");
  world().log().SetSink([this](std::string_view line) { log_.emplace_back(line); });
}

GameFixture::~GameFixture() = default;

void GameFixture::Fail(const std::string& why) {
  ADD_FAILURE() << why;
  // ADD_FAILURE only records. The throw is what lets At and Get return references without a null
  // case.
  throw std::runtime_error(why);
}

void GameFixture::UseScenes(const std::vector<std::string>& files) {
  std::vector<std::filesystem::path> paths;
  for (const auto& f : files) paths.push_back(FixturePath(f));
  UseSceneFiles(paths, FixturePath("templates"));
}

void GameFixture::UseSceneFiles(const std::vector<std::filesystem::path>& paths,
                                const std::filesystem::path& templatesFolder) {
  auto content = platform::Content::FromScenes(paths, templatesFolder);
  platform::Problems problems = content->CheckAll();
  // Lists every problem before giving up, and a warning counts as much as an error.
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  if (!problems.empty()) Fail("the fixture scenes have problems");
  runtime().UseContent(std::move(content));
}

void GameFixture::UseContent(const std::filesystem::path& folder) {
  platform::Problems problems;
  auto content = OpenGameContent(folder, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  if (!problems.empty()) Fail("the content has problems");
  runtime().UseContent(std::move(content));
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
  // Rounds to the nearest frame, so a product landing just under a whole number is not cut short:
  // 0.9 s gives 54 frames, not 53.
  Step(static_cast<int>(seconds * 60.0 + 0.5));
}

void GameFixture::Hold(bool held) {
  runtime().input().SetPrimaryHeld(held);
}

void GameFixture::PressSecondary() {
  runtime().QueuePress([](platform::Input& in) { in.PressSecondary(); });
}

void GameFixture::PressKey(platform::Key key) {
  runtime().QueuePress([key](platform::Input& in) { in.PressKey(key); });
}

platform::Object& GameFixture::At(std::string_view path) {
  platform::Object* o = world().FindByPath(path);
  if (!o) Fail("no object at " + std::string(path));
  return *o;
}

int GameFixture::LogCount(std::string_view line) const {
  int n = 0;
  // Counts whole lines that are equal, not lines that contain the text.
  for (const auto& l : log_) n += l == line ? 1 : 0;
  return n;
}

}  // namespace courier::testing
