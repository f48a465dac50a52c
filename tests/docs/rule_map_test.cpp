// docs/where-the-rules-live.md names files, classes and functions: each must exist, so that the
// page cannot send a reader to code that was renamed or moved.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace courier::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = COURIER_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether a source file under game/ declares class `name`.
bool GameDeclaresClass(const std::string& name) {
  const std::regex declared("\\b(class|struct) " + name + "\\b");
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "game")) {
    if (e.path().extension() == ".h" && std::regex_search(ReadFile(e.path()), declared)) {
      return true;
    }
  }
  return false;
}

// The names in backticks of a line, in order.
std::vector<std::string> Backticked(const std::string& line) {
  std::vector<std::string> names;
  const std::regex span("`([^`]+)`");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), span); it != std::sregex_iterator();
       ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(RuleMap, EveryFileClassAndFunctionItNamesExists) {
  std::istringstream page(ReadFile(kRoot / "docs" / "where-the-rules-live.md"));
  int rows = 0;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind("| ", 0) != 0 || line.rfind("|---", 0) == 0) continue;
    const std::vector<std::string> names = Backticked(line);
    // A function is looked for in the files of its row.
    std::vector<fs::path> files;
    for (const std::string& n : names) {
      if (n.find('/') == std::string::npos) continue;
      EXPECT_TRUE(fs::exists(kRoot / n)) << n << " does not exist";
      if (fs::is_regular_file(kRoot / n)) files.push_back(kRoot / n);
    }
    for (const std::string& n : names) {
      if (n.find('/') != std::string::npos) continue;
      if (n.find("::") == std::string::npos) {
        EXPECT_TRUE(GameDeclaresClass(n)) << "no class " << n << " in game/";
        continue;
      }
      bool defined = false;
      for (const fs::path& f : files)
        defined = defined || ReadFile(f).find(n + "(") != std::string::npos;
      EXPECT_TRUE(defined) << n << " is defined in none of the files of its row: " << line;
    }
    rows += !names.empty();
  }
  EXPECT_GT(rows, 10) << "the page lost its tables";
}

}  // namespace
}  // namespace courier::testing
