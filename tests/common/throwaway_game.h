#pragma once
#include <filesystem>
#include <memory>

#include "app/runtime.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {

// The assembled headless game on a throwaway store, for tests and benchmarks: the Runtime with
// its store in a fresh temporary folder, which goes with everything in it when this does, and
// the shipped content (the repo's content/, checked) unless told otherwise. Free of the test
// framework.
class ThrowawayGame {
 public:
  enum class Content { Shipped, None };
  // Null, with what failed in the error report, when the store or the content cannot be used.
  [[nodiscard]] static std::unique_ptr<ThrowawayGame> Create(Content content = Content::Shipped,
                                                             const RuntimeOptions& options = {});

  [[nodiscard]] Runtime& runtime() { return *runtime_; }
  [[nodiscard]] platform::World& world() { return runtime_->world(); }
  // The temporary folder, for other throwaway files beside the store.
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }
  [[nodiscard]] std::filesystem::path storeFile() const { return folder_.path() / "store.db"; }
  // Ends the game and closes its store; the folder stays until this goes, so what was written
  // can be read back. Nothing but the folder may be used after.
  void Close() { runtime_.reset(); }

 private:
  ThrowawayGame() = default;
  TempDir folder_;  // first, so the runtime closes the store before the folder goes
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace courier::testing
