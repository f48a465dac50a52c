#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// An output file that is either written whole or left as it was: the bytes go to a temporary
// file in the same folder, and only Commit renames it into place, so a full disk or a killed
// program never leaves a cut file behind. A target that is a device or a pipe (/dev/stdout) is
// written straight into instead. Every call that can fail returns why, with the system's
// reason ("cannot create a file in /x: Permission denied"), or an empty string.
class FileWrite {
 public:
  FileWrite() = default;
  ~FileWrite();  // drops the temporary file unless committed
  FileWrite(const FileWrite&) = delete;
  FileWrite& operator=(const FileWrite&) = delete;

  // Makes the temporary file (a folder that is missing, not writable, or a target that is a
  // folder are refused here, before anything is written).
  [[nodiscard]] std::string Open(const std::filesystem::path& file);
  [[nodiscard]] std::string Write(std::string_view bytes);
  // Closes the file and renames it into place.
  [[nodiscard]] std::string Commit();
  [[nodiscard]] bool open() const { return fd_ >= 0; }

 private:
  void Drop();

  std::filesystem::path file_;
  std::filesystem::path temporary_;  // empty when writing straight into a device
  int fd_ = -1;
};

// Open, Write and Commit at once; empty on success, else why, as the calls above say it.
[[nodiscard]] std::string WriteFileWhole(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform
