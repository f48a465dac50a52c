// The JSON settings files: the first byte picks game.json, scenes.json or the window's mute
// setting, the rest is that file. Content must open or be refused with problems (and when it
// opens, its check must run); the mute setting must load and save.
#include <fstream>

#include "app/classes.h"
#include "app/content_loading.h"

#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"
#include "platform/media/mute_setting.h"
#include "platform/scene/content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace courier::fuzz;
  if (size == 0) return 0;
  const std::filesystem::path& dir = Scratch::Get().Fresh();
  const uint8_t which = data[0] % 3;
  if (which == 2) {
    WriteFile(dir / "settings.json", data + 1, size - 1);
    const bool muted = platform::LoadMuted(dir / "settings.json");
    platform::SaveMuted(dir / "settings.json", !muted);
    if (platform::LoadMuted(dir / "settings.json") == muted) std::abort();
    return 0;
  }
  const std::filesystem::path shipped = SourceDir() / "content";
  std::filesystem::create_directory_symlink(shipped / "scenes", dir / "scenes");
  std::filesystem::create_directory_symlink(shipped / "templates", dir / "templates");
  for (const char* file : {"game.json", "scenes.json"}) {
    std::filesystem::copy_file(shipped / file, dir / file);
  }
  WriteFile(dir / (which == 0 ? "game.json" : "scenes.json"), data + 1, size - 1);
  courier::RegisterClasses();
  platform::Problems problems;
  std::unique_ptr<platform::Content> content = courier::OpenGameContent(dir, problems);
  if (!content) std::abort();
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  // The first byte picks the file; the rest is JSON.
  if (size < 2 || seed % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  return 1 + courier::fuzz::MutateJson(data + 1, size - 1, maxSize - 1, seed);
}
