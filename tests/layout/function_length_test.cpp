#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kLongest = 60;
constexpr const char* kReason = "Over 60 lines:";

struct Function {
  std::string signature;
  size_t line = 0;  // of the signature's first line, from 1
  size_t length = 0;
  bool hasReason = false;  // the comment just above it says why it is long
};

size_t Indent(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                          : line.find_first_not_of(' ');
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Whether `line` (at namespace or class level) opens the body of a function: it ends with "{",
// is no statement, type or namespace, and the signature up to it has a parameter list.
bool OpensFunction(const std::vector<std::string>& lines, size_t i) {
  static const std::regex notAFunction(
      R"(^\s*(\}|#|//|namespace\b|class\b|struct\b|enum\b|union\b|extern\b|template\b|using\b|if\b|for\b|while\b|switch\b|else\b|do\b|try\b|return\b))");
  const std::string& l = lines[i];
  if (Indent(l) > 2 || l.empty() || l.back() != '{' || std::regex_search(l, notAFunction)) {
    return false;
  }
  if (l.size() >= 3 && l.compare(l.size() - 3, 3, "= {") == 0) return false;
  for (size_t k = i + 1; k-- > 0 && k + 4 > i;) {
    if (lines[k].find('(') != std::string::npos) return true;
  }
  return false;
}

// The functions of a C++ file as clang-format lays them out: a body closes with "}" at the
// indentation its signature starts at.
std::vector<Function> FunctionsOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Function> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!OpensFunction(lines, i)) continue;
    const size_t indent = Indent(lines[i]);
    size_t start = i;
    while (start > 0) {
      const std::string& above = lines[start - 1];
      const std::string text = above.substr(std::min(above.size(), Indent(above)));
      if (text.empty() || Indent(above) < indent || StartsWith(text, "//") ||
          StartsWith(text, "#") || StartsWith(text, "template") || above.back() == ';' ||
          above.back() == '}' || above.back() == '{') {
        break;
      }
      --start;
    }
    size_t end = i + 1;
    while (end < lines.size() &&
           !(Indent(lines[end]) == indent && StartsWith(lines[end].substr(indent), "}"))) {
      ++end;
    }
    Function f{lines[start].substr(indent), start + 1, end - start + 1, false};
    size_t top = start;  // above a template's parameter list, if any
    while (top > 0 && StartsWith(lines[top - 1].substr(Indent(lines[top - 1])), "template")) --top;
    for (size_t k = top; k-- > 0 && StartsWith(lines[k].substr(Indent(lines[k])), "//");) {
      f.hasReason = f.hasReason || lines[k].find(kReason) != std::string::npos;
    }
    found.push_back(f);
    i = end;
  }
  return found;
}

TEST(FunctionLength, NoFunctionIsLongerThanSixtyLinesWithoutSayingWhy) {
  const fs::path root = COURIER_SOURCE_DIR;
  size_t functions = 0;
  for (const char* top : {"platform", "game", "app"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const Function& f : FunctionsOf(e.path())) {
        ++functions;
        const std::string file = fs::relative(e.path(), root).string();
        if (f.length <= kLongest || f.hasReason) continue;
        ADD_FAILURE() << file << ":" << f.line << ": " << f.signature << " is " << f.length
                      << " lines long: split it, or say why "
                      << "it stays whole in a comment above it starting \"// " << kReason << "\"";
      }
    }
  }
  EXPECT_GT(functions, 500u) << "the scan no longer finds the functions";
}

}  // namespace
