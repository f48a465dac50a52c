#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace courier {

struct HeadlessOptions {
  std::filesystem::path content;
  std::filesystem::path store;
  std::string scene = "0";
  std::filesystem::path input;
  bool autoplay = false;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  int fps = 60;
  std::optional<uint64_t> seed;
  std::filesystem::path render;
  int frameEvery = 1;
  std::filesystem::path dump;
  bool logTime = false;
};

// Runs the game on a fixed step with no window; returns the exit status (0 done, 1 content or
// store error).
int RunHeadless(const HeadlessOptions& options);

}  // namespace courier
