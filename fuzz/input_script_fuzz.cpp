// An input script of arbitrary bytes: the parser must refuse it with messages or the shipped
// game must play it, from the loader scene, without a fault.
#include <memory>
#include <string>

#include "app/classes.h"
#include "app/content_loading.h"
#include "app/content_trial.h"
#include "app/input_script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace courier::fuzz;
  static PlayCounter counter("input script");
  static const bool contentSound = [] {
    courier::RegisterClasses();
    platform::Problems problems;
    const auto content = courier::OpenGameContent(SourceDir() / "content", problems);
    return content && problems.empty();
  }();
  if (!contentSound) std::abort();
  const std::filesystem::path& dir = Scratch::Get().Fresh();
  courier::InputScript script;
  std::vector<std::string> errors;
  const bool parsed =
      script.Parse(std::string(reinterpret_cast<const char*>(data), size), "script", errors);
  if (!parsed) {
    if (errors.empty()) std::abort();  // a refusal always says why
    counter.Count(false);
    return 0;
  }
  platform::Problems problems;
  std::unique_ptr<platform::Content> content =
      platform::Content::Open(SourceDir() / "content", problems);
  courier::TrialOptions options;
  options.framesPerScene = 600;
  options.scenes = {0};
  options.script = std::move(script);
  options.checked = true;
  const courier::TrialResult r =
      courier::TryContent(std::move(content), problems, dir / "store.db", std::move(options));
  counter.Count(r.played);
  return 0;
}
