#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// A scene file's text and the "name" it gives itself, read without parsing the rest of the
// file: the parse stops at the top-level "name". The name is the file's stem when the file
// names no scene (no such key, or not a string).
struct SceneNameRead {
  std::string text;
  std::string name;
};

// Nothing when the file cannot be read, is a folder, is longer than `maxBytes` or is not JSON
// up to that key, so that the caller parses it whole and reports why.
[[nodiscard]] std::optional<SceneNameRead> ReadSceneName(const std::filesystem::path& file,
                                                         size_t maxBytes);

}  // namespace platform
