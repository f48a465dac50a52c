#include "platform/scene/json_cache.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform {

JsonCache::JsonCache() = default;
JsonCache::~JsonCache() = default;

const nlohmann::json* JsonCache::Load(const std::filesystem::path& file,
                                      const std::string& displayName, Problems& problems) {
  if (auto it = files_.find(file); it != files_.end()) return it->second.get();
  // A folder opens as a stream that reads nothing, which would pass for broken JSON.
  if (std::error_code ec; std::filesystem::is_directory(file, ec)) {
    problems.push_back({displayName, "", "is a folder, not a JSON file"});
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back({displayName, "", "cannot open the file"});
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto doc = std::make_unique<nlohmann::json>();
  try {
    *doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/true,
                                 /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    problems.push_back({displayName, "", std::string("not valid JSON: ") + e.what()});
    return nullptr;
  }
  const nlohmann::json* result = doc.get();
  files_.emplace(file, std::move(doc));
  return result;
}

}  // namespace platform
