#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = COURIER_SOURCE_DIR;

// An outside library as the README's layout table names it, and the first folder of its
// include paths ("<SDL2/SDL_mixer.h>" is "SDL2"; see Named()).
struct Library {
  const char* readme;
  const char* include;
  bool browserOnly = false;  // named in the README's "(in a browser: ...)"
};

// What each folder's files may include: the project folders it uses and its outside
// libraries. GLM comes with platform/core's headers, so every folder may include it.
struct Layer {
  const char* folder;
  std::set<std::string> uses;
  std::vector<Library> libraries;
};

const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      {"platform/core", {"platform/core"}, {{"GLM", "glm"}}},
      {"platform/store", {"platform/core", "platform/store"}, {{"SQLite", "sqlite3"}}},
      {"platform/scene", {"platform/core", "platform/scene"}, {{"nlohmann/json", "nlohmann"}}},
      {"platform/physics", {"platform/core", "platform/physics"}, {{"Bullet", "bullet"}}},
      {"platform/motion", {"platform/core", "platform/motion"}, {}},
      {"platform/media", {"platform/core", "platform/media"}, {{"nlohmann/json", "nlohmann"}}},
      {"platform/draw",
       {"platform/core", "platform/media", "platform/draw"},
       {{"stb_image_write", "stb"}}},
      {"platform/device",
       {"platform/core", "platform/media", "platform/draw", "platform/device"},
       {{"SDL2", "SDL2"},
        {"SDL2_mixer", "SDL2"},
        {"SDL2_ttf", "SDL2"},
        {"libepoxy", "epoxy"},
        {"fontconfig", "fontconfig"},
        {"WebGL 2", "GLES3", true},
        {"emscripten", "emscripten", true}}},
      {"game",
       {"platform/core", "platform/store", "platform/scene", "platform/physics", "platform/motion",
        "platform/media", "game"},
       {}},
      {"app",
       {"platform/core", "platform/store", "platform/scene", "platform/physics", "platform/motion",
        "platform/media", "platform/draw", "platform/device", "game", "app"},
       {{"nlohmann/json", "nlohmann"}, {"emscripten", "emscripten", true}}},
  };
  return layers;
}

// The folder or library an include line names, or empty for the standard or system library.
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

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Relative(const fs::path& file) {
  return fs::relative(file, kRoot).string();
}

TEST(Layers, EveryFolderIncludesOnlyWhatItsLayerMayUse) {
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const Layer& layer : Layers()) {
    std::set<std::string> allowed = layer.uses;
    allowed.insert("glm");
    for (const Library& library : layer.libraries) allowed.insert(library.include);
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / layer.folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string named = Named(m);
        if (named.empty() || allowed.count(named)) continue;
        ADD_FAILURE() << Relative(entry.path()) << ":" << n << ": " << layer.folder
                      << " may not include " << m[2];
      }
    }
  }
}

// The outside libraries column of the README's layout table, by folder: the names outside
// parentheses, and the whole cell (which also names what a browser build uses instead).
struct ReadmeRow {
  std::set<std::string> libraries;
  std::string cell;
};

ReadmeRow ReadmeRowOf(const std::string& readme, const std::string& folder) {
  const size_t row = readme.find("| `" + folder + "` |");
  if (row == std::string::npos) return {};
  const std::string line = readme.substr(row, readme.find('\n', row) - row);
  const size_t open = line.rfind('|', line.size() - 2);
  ReadmeRow r;
  r.cell = line.substr(open + 1, line.size() - open - 2);
  std::string plain;
  int depth = 0;
  for (const char c : r.cell) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth == 0 && c != ')') plain += c;
  }
  std::istringstream names(plain);
  for (std::string name; std::getline(names, name, ',');) {
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) r.libraries.insert(name);
  }
  return r;
}

TEST(Layers, TheReadmeNamesTheOutsideLibrariesEachFolderUses) {
  const std::string readme = Read(kRoot / "README.md");
  for (const Layer& layer : Layers()) {
    const ReadmeRow row = ReadmeRowOf(readme, layer.folder);
    ASSERT_FALSE(row.cell.empty() && row.libraries.empty())
        << "the README's layout table has no row for " << layer.folder;
    std::set<std::string> native;
    for (const Library& library : layer.libraries) {
      if (!library.browserOnly) native.insert(library.readme);
      EXPECT_NE(row.cell.find(library.readme), std::string::npos)
          << "the README's row of " << layer.folder << " does not name " << library.readme;
    }
    EXPECT_EQ(row.libraries, native) << "the README's row of " << layer.folder;
  }
}

// A source file that no CMakeLists.txt names is silently left out: a test file that never runs,
// a behaviour whose class never registers.
TEST(Layers, EverySourceFileIsNamedByTheBuild) {
  for (const char* top : {"platform", "game", "app", "tests", "bench", "fuzz", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      if (entry.path().extension() != ".cpp") continue;
      if (Relative(entry.path()).find("node_modules") != std::string::npos) continue;
      bool named = false;
      for (fs::path dir = entry.path().parent_path(); !named; dir = dir.parent_path()) {
        const fs::path lists = dir / "CMakeLists.txt";
        if (fs::exists(lists)) {
          const std::string text = Read(lists);
          const std::string name = fs::relative(entry.path(), dir).string();
          const std::regex token("(^|[\\s/}])" +
                                 std::regex_replace(name, std::regex("\\."), "\\.") + "($|[\\s)])");
          named = std::regex_search(text, token);
        }
        if (dir == kRoot) break;
      }
      EXPECT_TRUE(named) << Relative(entry.path()) << " is named by no CMakeLists.txt";
    }
  }
}

// The layers from the bottom up: a module or a test links only its own layer and those before it.
const std::vector<std::string> kOrder = {"platform/core",
                                         "platform/store",
                                         "platform/scene",
                                         "platform/physics",
                                         "platform/motion",
                                         "platform/media",
                                         "platform/draw",
                                         "platform/device",
                                         "game",
                                         "app"};

// The layer of a module's folder, or of the folder a test program mirrors; -1 for none (the
// layout and docs tests). The shared fixtures of tests/ are the assembled game: app's layer.
int LayerOf(std::string folder) {
  if (folder == "tests") return static_cast<int>(kOrder.size()) - 1;
  if (folder.rfind("tests/", 0) == 0) folder = folder.substr(6);
  if (folder.rfind("game/", 0) == 0) folder = "game";
  const auto at = std::find(kOrder.begin(), kOrder.end(), folder);
  return at == kOrder.end() ? -1 : static_cast<int>(at - kOrder.begin());
}

// One line of the build folder's courier_links.txt (cmake/courier.cmake writes it).
struct Linked {
  std::string kind, name, folder;
  std::vector<std::string> libraries;
};

std::vector<Linked> BuildLinks() {
  std::ifstream in(fs::path(COURIER_BINARY_DIR) / "courier_links.txt");
  std::vector<Linked> links;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Linked l;
    words >> l.kind >> l.name >> l.folder;
    for (std::string library; words >> library;) l.libraries.push_back(library);
    if (!l.name.empty()) links.push_back(l);
  }
  return links;
}

// The game's behaviours are tested on the assembled game, as it runs (tests/common's fixture,
// on app's runtime): the one link from a layer's tests to a layer above it.
bool AllowedAbove(const Linked& test, const std::string& library) {
  return test.folder.rfind("tests/game/", 0) == 0 && library == "courier_fixture";
}

TEST(Layers, NoModuleOrTestLinksALayerAboveItsOwn) {
  const std::vector<Linked> links = BuildLinks();
  ASSERT_FALSE(links.empty()) << "no courier_links.txt in " << COURIER_BINARY_DIR;
  std::map<std::string, const Linked*> modules;
  for (const Linked& l : links) {
    if (l.kind == "module") modules[l.name] = &l;
  }
  std::set<int> tested;
  for (const Linked& target : links) {
    const int own = LayerOf(target.folder);
    if (own < 0) continue;
    if (target.kind == "test") tested.insert(own);
    // Every module it reaches, through the modules it links.
    std::vector<std::string> todo;
    for (const std::string& l : target.libraries) {
      if (!AllowedAbove(target, l)) todo.push_back(l);
    }
    std::set<std::string> seen;
    while (!todo.empty()) {
      const std::string library = todo.back();
      todo.pop_back();
      const auto module = modules.find(library);
      if (module == modules.end() || !seen.insert(library).second) continue;
      const int layer = LayerOf(module->second->folder);
      EXPECT_LE(layer, own) << target.name << " (" << target.folder << ") links " << library
                            << " of " << module->second->folder << ", a layer above its own";
      for (const std::string& l : module->second->libraries) todo.push_back(l);
    }
  }
  for (size_t layer = 0; layer < kOrder.size(); ++layer) {
    EXPECT_TRUE(tested.count(static_cast<int>(layer))) << kOrder[layer] << " has no test program";
  }
}

}  // namespace
