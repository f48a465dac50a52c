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
  // times a file's size in memory, so a larger file is refused before it is read.
  static constexpr size_t kMaxFileBytes = 8u << 20;
  // The parsed document, or null with a problem added when the file is missing, malformed or
  // larger than kMaxFileBytes.
  // `displayName` is how the file is named in messages.
  const nlohmann::json* Load(const std::filesystem::path& file, const std::string& displayName,
                             Problems& problems);

 private:
  std::map<std::filesystem::path, std::unique_ptr<nlohmann::json>> files_;
};

}  // namespace platform
