/*
 * Gives the fuzz targets one temporary folder per process, plus file writing and play counts.
 * Get() makes the folder on its first call, and Fresh() has to run before an input's files are
 * written, since it deletes what is there.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace courier::fuzz {

Scratch& Scratch::Get() {
  static Scratch scratch;
  return scratch;
}

Scratch::Scratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "courier-fuzz-XXXXXX").string();
  // mkdtemp fills in the X's inside pattern itself, so path_ can be set only afterwards.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern;
}

Scratch::~Scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& Scratch::Fresh() {
  std::error_code ignored;
  // remove_all deletes a symlink and not its target, so folders linked in here by an input keep
  // their contents.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  return path_;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::filesystem::path SourceDir() {
  return COURIER_SOURCE_DIR;
}

PlayCounter::~PlayCounter() {
  std::fprintf(stderr, "%s: %llu of %llu inputs passed the check and played\n", what_,
               static_cast<unsigned long long>(played_), static_cast<unsigned long long>(inputs_));
}

}  // namespace courier::fuzz
