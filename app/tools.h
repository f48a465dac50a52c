#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace courier {

// courier check [PATH]: a content folder, or one scene file checked with the templates of the
// content folder above it. Prints every problem on standard error and, when it passes and is not
// quiet, one line saying so on standard output; returns 1 if there was any error.
int RunCheck(const std::filesystem::path& path, bool quiet);

// courier store list | get KEY | set KEY VALUE. Returns the exit status.
int RunStoreTool(const std::filesystem::path& storeFile, const std::vector<std::string>& args);

}  // namespace courier
