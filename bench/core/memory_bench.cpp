// Peak resident memory of the headless game running a scene of 1,000 objects with volumes and
// meshes for ten seconds of play, as `courier --headless` runs it.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/runtime.h"

namespace {

std::filesystem::path WriteContent(int objects) {
  const auto dir = std::filesystem::temp_directory_path() / "courier-bench-memory";
  std::filesystem::remove_all(dir);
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
  return dir;
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  const auto dir = WriteContent(1000);
  courier::RuntimeOptions options;
  options.storeFile = dir / "store.db";
  std::string error, notice;
  auto runtime = courier::Runtime::Create(options, error, notice);
  if (!runtime) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  platform::Problems problems;
  auto content = platform::Content::Open(dir, problems);
  if (!problems.empty()) {
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
    return 1;
  }
  runtime->UseContent(std::move(content));
  runtime->world().LoadSceneNow(0);
  for (int frame = 0; frame < 600; ++frame) runtime->world().Step(1.0 / 60);
  std::printf("objects: %zu, peak resident memory: %.1f MB\n", runtime->world().objects().size(),
              static_cast<double>(PeakResidentKiB()) / 1024.0);
  return 0;
}
