// A scene file of arbitrary bytes, with the shipped templates: the check must refuse it with
// problems or the game must play it (with the built-in driver) without a fault.
#include "app/content_trial.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace courier::fuzz;
  static PlayCounter counter("scene");
  const std::filesystem::path& dir = Scratch::Get().Fresh();
  WriteFile(dir / "scene.json", data, size);
  courier::TrialOptions options;
  options.framesPerScene = 180;
  const courier::TrialResult r = courier::TryScenes(
      {dir / "scene.json"}, SourceDir() / "content" / "templates", dir / "store.db", options);
  counter.Count(r.played);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  return courier::fuzz::MutateJson(data, size, maxSize, seed);
}
