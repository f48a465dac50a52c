/*
 * Walks the source tree and fails for each include line that reaches outside what its folder's
 * layer lists. The table drives the walk: the .h and .cpp files below a listed folder are read
 * line by line, an include is cut down to one folder or library name, and that name is looked up
 * in the layer's set. Nothing is preprocessed, so an include inside an #if branch counts like any
 * other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// What each folder's files may include: the project folders below it and its own outside
// libraries ("<glm/..." counts as "glm"). The layers as the README's layout table gives them.
struct Layer {
  const char* folder;
  // Holds the layer's own folder too, because a neighbour included by its full path goes through
  // the same lookup.
  std::set<std::string> uses;
};

const Layer kLayers[] = {
    {"platform/core", {"platform/core", "glm"}},
    {"platform/store", {"platform/core", "platform/store", "sqlite3"}},
    {"platform/scene", {"platform/core", "platform/scene", "glm", "nlohmann"}},
    {"platform/physics", {"platform/core", "platform/physics", "glm", "bullet"}},
    {"platform/motion", {"platform/core", "platform/motion", "glm"}},
    {"platform/media", {"platform/core", "platform/media", "glm", "nlohmann"}},
    {"platform/draw", {"platform/core", "platform/media", "platform/draw", "glm", "stb"}},
    {"platform/device",
     {"platform/core", "platform/media", "platform/draw", "platform/device", "glm", "SDL2", "epoxy",
      "fontconfig", "GLES3", "emscripten"}},
    {"game",
     {"platform/core", "platform/store", "platform/scene", "platform/physics", "platform/motion",
      "platform/media", "game", "glm"}},
};

// The folder or library an include line names, or empty for the standard library.
std::string Named(const std::smatch& m) {
  const std::string path = m[2];
  if (m[1] == "\"") {
    const auto slash = path.find('/');
    const std::string top = path.substr(0, slash);
    if (top != "platform") return top;
    // In "platform/core/world.h" the slashes are at 8 and 13, so 13 - 8 - 1 = 4 characters,
    // "core", are taken.
    return "platform/" + path.substr(slash + 1, path.find('/', slash + 1) - slash - 1);
  }
  // These checks come before the general rule below, which would take a library header without a
  // slash for the standard library's.
  if (path.rfind("bt", 0) == 0 || path.rfind("Bullet", 0) == 0) return "bullet";
  if (path == "sqlite3.h") return "sqlite3";
  if (path.rfind("emscripten", 0) == 0) return "emscripten";
  if (path.rfind("experimental/", 0) == 0) return "";  // the standard library's
  if (path.rfind("stb_", 0) == 0) return "stb";
  const auto slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

TEST(Layers, EveryFolderIncludesOnlyWhatItsLayerMayUse) {
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const Layer& layer : kLayers) {
    const fs::path root = fs::path(COURIER_SOURCE_DIR) / layer.folder;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string named = Named(m);
        if (named.empty() || layer.uses.count(named)) continue;
        // Does not end the test, so one run lists all forbidden includes with file and line.
        ADD_FAILURE() << fs::relative(entry.path(), COURIER_SOURCE_DIR).string() << ":" << n << ": "
                      << layer.folder << " may not include " << m[2];
      }
    }
  }
}

}  // namespace
