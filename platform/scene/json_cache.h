#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/problems.h"

namespace platform {

// Parsed JSON files kept in memory, so that loading a scene again (a retry) skips the disk and
// the parser.
class JsonCache {
 public:
  JsonCache();
  ~JsonCache();
  JsonCache(const JsonCache&) = delete;
  JsonCache& operator=(const JsonCache&) = delete;

  // Content files are small (a level is tens of kilobytes) while parsing takes some twenty
  // times a file's size in memory, so a larger file is refused before it is read, unless the
  // content's settings allow more (SetMaxFileBytes).
  static constexpr size_t kMaxFileBytes = 8u << 20;
  void SetMaxFileBytes(size_t bytes) { maxFileBytes_ = bytes; }
  [[nodiscard]] size_t maxFileBytes() const { return maxFileBytes_; }
  // The parsed document, or null with a problem added when the file is missing, malformed or
  // larger than maxFileBytes().
  // `displayName` is how the file is named in messages.
  const nlohmann::json* Load(const std::filesystem::path& file, const std::string& displayName,
                             Problems& problems);
  // Holds a file's text, read already, for its first Load: that parses this text instead of
  // reading the file again, so it sees the file as it was when read.
  void Keep(const std::filesystem::path& file, std::string text);

 private:
  const nlohmann::json* Parse(const std::filesystem::path& file, const std::string& displayName,
                              const std::string& text, Problems& problems);

  std::map<std::filesystem::path, std::unique_ptr<nlohmann::json>> files_;
  std::map<std::filesystem::path, std::string> kept_;
  size_t maxFileBytes_ = kMaxFileBytes;
};

}  // namespace platform
