#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace courier::fuzz {

// A folder of this fuzzing process, emptied by Fresh() before each input and removed at exit.
class Scratch {
 public:
  static Scratch& Get();
  // Empties the folder (files a previous input left, a store set aside) and returns it.
  const std::filesystem::path& Fresh();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  ~Scratch();

 private:
  Scratch();
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);

// The repository's folder, for content/.
[[nodiscard]] std::filesystem::path SourceDir();

// Counts inputs and those that got as far as playing; says both at exit, so that a run shows
// how many mutants got past the check.
class PlayCounter {
 public:
  explicit PlayCounter(const char* what) : what_(what) {}
  ~PlayCounter();
  void Count(bool played) {
    ++inputs_;
    played_ += played ? 1 : 0;
  }

 private:
  const char* what_;
  uint64_t inputs_ = 0;
  uint64_t played_ = 0;
};

}  // namespace courier::fuzz
