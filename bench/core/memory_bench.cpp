// Peak resident memory of the headless game running a scene of 1,000 objects with volumes and
// meshes for ten seconds of play, as `courier --headless` runs it.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/errors.h"
#include "tests/common/throwaway_game.h"

namespace {

// A content folder in `dir` with a scene of `objects` objects and two empty scenes.
void WriteContent(const std::filesystem::path& dir, int objects) {
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "game.json") << R"({"productName": "Bench"})";
  std::ofstream(dir / "scenes.json")
      << R"({"scenes": ["scenes/big.json", "scenes/small1.json", "scenes/small2.json"]})";
  std::ofstream(dir / "scenes/small1.json") << R"({"name": "Small1", "objects": []})";
  std::ofstream(dir / "scenes/small2.json") << R"({"name": "Small2", "objects": []})";
  std::ofstream out(dir / "scenes/big.json");
  out << "{\"name\": \"Big\", \"objects\": [";
  for (int i = 0; i < objects; ++i) {
    out << (i ? "," : "") << "{\"name\": \"O" << i << "\", \"tag\": \"Box\", \"position\": ["
        << (i % 40) * 3 << ", 0, " << (i / 40) * 3 << "], \"components\": ["
        << "{\"type\": \"MeshRenderer\", \"size\": [1, 1, 1]},"
        << "{\"type\": \"Volume\", \"isTrigger\": " << (i % 10 == 0 ? "true" : "false") << "}]}";
  }
  out << "]}";
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  const auto game =
      courier::testing::ThrowawayGame::Create(courier::testing::ThrowawayGame::Content::None);
  if (!game) return 1;  // what failed is in the error report
  const auto dir = game->folder() / "content";
  WriteContent(dir, 1000);
  platform::Problems problems;
  auto content = platform::Content::Open(dir, problems);
  for (const auto& p : problems) platform::ReportError(p.ToString());
  if (!problems.empty()) return 1;
  courier::Runtime* runtime = &game->runtime();
  runtime->UseContent(std::move(content));
  runtime->world().LoadSceneNow(0);
  for (int frame = 0; frame < 600; ++frame) runtime->world().Step(1.0 / 60);
  std::printf("objects: %zu, peak resident memory: %.1f MB\n", runtime->world().objects().size(),
              static_cast<double>(PeakResidentKiB()) / 1024.0);
  return 0;
}
