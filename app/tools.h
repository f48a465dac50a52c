#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace courier {

// courier check [PATH]: a content folder, or one scene file checked with the templates of the
// content folder above it. Prints every problem; returns 1 if there was any.
int RunCheck(const std::filesystem::path& path);

// courier store list | get KEY | set KEY VALUE. Returns the exit status.
int RunStoreTool(const std::filesystem::path& storeFile, const std::vector<std::string>& args);

}  // namespace courier
