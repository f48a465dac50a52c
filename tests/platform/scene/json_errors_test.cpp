/*
 * Feeds broken JSON and JSON pointers to two helpers and compares their exact wording. For each
 * BrokenJson the real parser must throw; its byte offset and text then go, with the source, to
 * DescribeParseError. NamedPointer gets a valid document and pointers that lie inside it, beyond
 * it, or at its root.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/scene/json_errors.h"
#include "platform/scene/named_pointer.h"

namespace platform {
namespace {

struct BrokenJson {
  const char* text;
  const char* message;
};

class ParseError : public ::testing::TestWithParam<BrokenJson> {};

TEST_P(ParseError, SaysWhereAndWhatInTheAuthorsWords) {
  const std::string text = GetParam().text;
  try {
    const nlohmann::json parsed = nlohmann::json::parse(text);
    FAIL() << "parsed: " << parsed.dump();
  } catch (const nlohmann::json::parse_error& e) {
    const std::string message = DescribeParseError(text, e.byte, e.what());
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(message.find("json.exception"), std::string::npos);
  }
}

// Lines and columns count from 1. In the third text one space precedes "objects", so the fault is
// at column 2. In the fourth the second line has 15 characters, so column 16 is just past the end.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ParseError,
    ::testing::Values(BrokenJson{"{\"objects\": [\n  {\"name\": \"A\"},\n]}",
                                 "line 3, column 1: trailing comma before ']'"},
                      BrokenJson{"{\"name\": \"A\",\n \"objects\": [],\n}",
                                 "line 3, column 1: trailing comma before '}'"},
                      BrokenJson{"{\"name\": \"A\"\n \"objects\": []}",
                                 "line 2, column 2: missing ',' before this value"},
                      BrokenJson{
                          "{\"objects\": [\n  {\"name\": \"A\"}",
                          "line 2, column 16: the file ends before every '{' and '[' is closed"},
                      BrokenJson{"{\"name\": yes}",
                                 "line 1, column 10: invalid literal; last read: '\"name\": y'"}));

TEST(NamedPointer, PutsNamesTypesAndTemplatesBesideThePositions) {
  const auto doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Rig", "children": [{"template": "car_van", "components": [{"type": "PathFollower"}]}]}]})");
  // The component holds no "speed", yet that last segment is kept as written, so a pointer to a
  // missing field still gets its labels.
  EXPECT_EQ(NamedPointer(doc, "/objects/0/children/0/components/0/speed"),
            "/objects/0 (Rig)/children/0 (car_van)/components/0 (PathFollower)/speed");
  EXPECT_EQ(NamedPointer(doc, "/objects/7/name"), "/objects/7/name") << "beyond the document";
  EXPECT_EQ(NamedPointer(doc, ""), "");
}

}  // namespace
}  // namespace platform
