// The level author's guide lists every place where the game differs from its rules, and the code
// marks each one with a comment "departure: NAME": the two lists must stay equal.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace courier::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = COURIER_SOURCE_DIR;
constexpr const char* kHeading = "## Where the game differs from the rules";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the section's list, in order ("- `NAME`: what and why"); empty without the
// section.
struct Listed {
  // Tells a missing section apart from a section that lists nothing, since both leave names empty.
  bool found = false;
  std::vector<std::string> names;
};

Listed GuideDepartures(const std::string& guide) {
  Listed listed;
  // The newlines on both sides make the heading match only as a whole line, so a mention of it
  // inside a sentence does not count.
  const size_t at = guide.find(std::string("\n") + kHeading + "\n");
  if (at == std::string::npos) return listed;
  listed.found = true;
  // The search starts one past the newline before the heading; from `at` itself it would find this
  // same heading and cut the section to nothing. A "### " subheading does not end the section,
  // because the pattern needs a space after two hashes.
  const size_t end = guide.find("\n## ", at + 1);
  std::istringstream section(guide.substr(at, end == std::string::npos ? end : end - at));
  // Anchored at the line start, so indented continuation lines and names within prose are passed
  // over. Empty backticks still match, and the empty name then fails WellFormed instead of being
  // skipped silently.
  static const std::regex item(R"(^- `([^`]*)`:)");
  std::smatch m;
  for (std::string line; std::getline(section, line);) {
    if (std::regex_search(line, m, item)) listed.names.push_back(m[1]);
  }
  return listed;
}

// Every mark in the game's sources, by name, with the places it stands.
std::map<std::string, std::vector<std::string>> CodeMarks() {
  // The name runs to the next blank, so punctuation written straight after it becomes part of the
  // name. A mark with no name is kept under the empty string and reported as unlisted.
  static const std::regex mark(R"(//\s*departure:\s*(\S*))");
  std::map<std::string, std::vector<std::string>> marks;
  for (const char* folder : {"platform", "game", "app", "web"}) {
    for (auto it = fs::recursive_directory_iterator(kRoot / folder);
         it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && it->path().filename() == "node_modules") {
        // The loop's increment would otherwise descend into the folder; this call has to come
        // before it to skip the whole subtree.
        it.disable_recursion_pending();
        continue;
      }
      const std::string ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".js")) continue;
      std::istringstream text(ReadFile(it->path()));
      int number = 0;
      std::smatch m;
      for (std::string line; std::getline(text, line);) {
        ++number;
        if (!std::regex_search(line, m, mark)) continue;
        marks[m[1]].push_back(fs::relative(it->path(), kRoot).string() + ":" +
                              std::to_string(number));
      }
    }
  }
  return marks;
}

// The whole name must match: "second-one" passes, while "", "-a", "a--b" and "A" fail.
bool WellFormed(const std::string& name) {
  static const std::regex form("[a-z0-9]+(-[a-z0-9]+)*");
  return std::regex_match(name, form);
}

TEST(Departures, TheGuideListsExactlyTheDeparturesTheCodeMarks) {
  const Listed listed = GuideDepartures(ReadFile(kRoot / "docs" / "scene-format.md"));
  // Stops the test here, as without the section every mark in the code would be reported as
  // unlisted.
  ASSERT_TRUE(listed.found) << "docs/scene-format.md has no section \"" << kHeading << "\"";
  const auto marks = CodeMarks();
  std::set<std::string> names;
  for (const std::string& name : listed.names) {
    EXPECT_TRUE(WellFormed(name)) << "the guide lists \"" << name
                                  << "\": a name is lower-case words joined by '-'";
    EXPECT_TRUE(names.insert(name).second) << "the guide lists \"" << name << "\" twice";
    EXPECT_TRUE(marks.count(name)) << "the guide lists \"" << name
                                   << "\", but no code is marked \"// departure: " << name << "\"";
  }
  // The opposite direction: marks the guide lacks. A key enters the map only together with its
  // first place, so front() has an element; further places of the same name are not printed.
  for (const auto& [name, places] : marks) {
    EXPECT_TRUE(names.count(name))
        << places.front() << ": marked \"departure: " << name << "\", which the guide's section \""
        << kHeading << "\" does not list"
        << (WellFormed(name) ? "" : " (a name is lower-case words joined by '-')");
  }
}

// The reading of the section itself: what counts as a listed departure and what does not.
TEST(Departures, OnlyTheSectionsListItemsCount) {
  const std::string before = "# Guide\n\n- `elsewhere`: a list item of another section\n\n";
  const std::string section = std::string(kHeading) +
                              "\n\nIntro naming `not-an-item`.\n\n"
                              "- `first`: what; why\n  a continued line\n- `second-one`: what\n";
  const std::string after = "\n## Next\n\n- `later`: not in the section\n";
  // The four cases are a section between others, a section that runs to the end of the text, no
  // section at all, and a section without items, which is found but gives no names.
  struct Case {
    std::string guide;
    bool found;
    std::vector<std::string> names;
  } cases[] = {
      {before + section + after, true, {"first", "second-one"}},
      {before + section, true, {"first", "second-one"}},
      {before + after, false, {}},
      {before + std::string(kHeading) + "\n" + after, true, {}},
  };
  for (const Case& c : cases) {
    const Listed listed = GuideDepartures(c.guide);
    EXPECT_EQ(listed.found, c.found) << c.guide;
    EXPECT_EQ(listed.names, c.names) << c.guide;
  }
}

}  // namespace
}  // namespace courier::testing
