#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The "name" a scene file gives itself, read without parsing the rest of the file: the parse
// stops at the top-level "name". The file's stem when the file names no scene (no such key, or
// not a string). Empty (no value) when the file cannot be read or is not JSON up to that key, so
// that the caller parses it whole and reports why.
[[nodiscard]] std::optional<std::string> ReadSceneName(const std::filesystem::path& file);

}  // namespace platform
