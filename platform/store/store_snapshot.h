#pragma once
#include <filesystem>
#include <string>

namespace platform {

// A private copy of a store file and its write-ahead log, for reading without creating, moving
// or changing anything beside the original. The copy is taken under a shared lock on the
// original, so a copy of the game that has it open makes the snapshot fail as busy rather than
// copy a file in the middle of a write. The copy's folder goes when the snapshot does.
class StoreSnapshot {
 public:
  // Empty `error` on success; otherwise why no copy was made, and `busy` when another program
  // holds the file.
  StoreSnapshot(const std::filesystem::path& original, std::string& error, bool& busy);
  ~StoreSnapshot();
  StoreSnapshot(const StoreSnapshot&) = delete;
  StoreSnapshot& operator=(const StoreSnapshot&) = delete;

  [[nodiscard]] const std::filesystem::path& file() const noexcept { return copy_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path copy_;
};

}  // namespace platform
