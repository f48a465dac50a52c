#include "platform/scene/json_cache.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/json_errors.h"

namespace platform {

namespace {

// Where the parser is, kept from its callbacks, so that a value it cannot hold (1e400) is
// reported at its JSON pointer rather than only at a byte offset.
class ParsePosition {
 public:
  // Follows one parse event. In {"a":[1,1e400]} the value 1 moves the list's index to 1, and 1e400
  // throws before its own event arrives, so Pointer() then gives "/a/1".
  bool Track(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
        frames_.push_back({false, 0, {}});
        break;
      case Event::array_start:
        frames_.push_back({true, 0, {}});
        break;
      case Event::key:
        if (!frames_.empty()) frames_.back().key = parsed.get<std::string>();
        break;
      case Event::object_end:
      case Event::array_end:
        if (!frames_.empty()) frames_.pop_back();
        Advance();
        break;
      case Event::value:
        Advance();
        break;
    }
    // False would make the parser drop the value from the document.
    return true;
  }

  [[nodiscard]] std::string Pointer() const {
    std::string out;
    for (const Frame& f : frames_) {
      out += '/';
      if (f.isArray) {
        out += std::to_string(f.index);
        continue;
      }
      // A key is escaped as JSON pointers require: "a/b" is written "a~1b".
      for (char c : f.key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return out;
  }

 private:
  struct Frame {
    bool isArray;
    size_t index;
    std::string key;
  };
  void Advance() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
  }
  std::vector<Frame> frames_;
};

// Where in `text` the parser stops with a fault that is not one of syntax, as a JSON pointer:
// the text is parsed again, following the parser's way through it.
std::string PointerOfFault(const std::string& text) {
  ParsePosition position;
  try {
    const nlohmann::json unused = nlohmann::json::parse(
        text,
        [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
          return position.Track(event, parsed);
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception&) {
  }
  return position.Pointer();
}

}  // namespace

JsonCache::JsonCache() = default;
// Defined here, where nlohmann::json is complete: the header only declares it, and destroying the
// map's unique_ptrs needs the full type.
JsonCache::~JsonCache() = default;

const nlohmann::json* JsonCache::Load(const std::filesystem::path& file,
                                      const std::string& displayName, Problems& problems) {
  if (auto it = files_.find(file); it != files_.end()) return it->second.get();
  if (auto kept = kept_.find(file); kept != kept_.end()) {
    const std::string text = std::move(kept->second);
    kept_.erase(kept);
    return Parse(file, displayName, text, problems);
  }
  // A folder opens as a stream that reads nothing, which would pass for broken JSON.
  if (std::error_code ec; std::filesystem::is_directory(file, ec)) {
    problems.push_back({displayName, "", "is a folder, not a JSON file"});
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back({displayName, "", "cannot open the file"});
    return nullptr;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > maxFileBytes_) {
    problems.push_back({displayName, "",
                        "the file has " + std::to_string(size) +
                            " bytes; a content file may have " + std::to_string(maxFileBytes_) +
                            " at most"});
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().size() > maxFileBytes_) {
    problems.push_back(
        {displayName, "", "the file is longer than " + std::to_string(maxFileBytes_) + " bytes"});
    return nullptr;
  }
  return Parse(file, displayName, text.str(), problems);
}

void JsonCache::Keep(const std::filesystem::path& file, std::string text) {
  // A document already parsed wins over the new text.
  if (!files_.contains(file)) kept_[file] = std::move(text);
}

const nlohmann::json* JsonCache::Parse(const std::filesystem::path& file,
                                       const std::string& displayName, const std::string& text,
                                       Problems& problems) {
  auto doc = std::make_unique<nlohmann::json>();
  try {
    // Without a callback: the parser that takes one looks through a list's finished entries
    // after each object in it, which is quadratic in a level of thousands of objects.
    *doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true,
                                 /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    problems.push_back(
        {displayName, "", "not valid JSON: " + DescribeParseError(text, e.byte, e.what())});
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    // Numbers beyond a double's range, chiefly: the parser refuses them with out_of_range.
    problems.push_back(
        {displayName, PointerOfFault(text), std::string("cannot read: ") + e.what()});
    return nullptr;
  }
  const nlohmann::json* result = doc.get();
  files_.emplace(file, std::move(doc));
  return result;
}

}  // namespace platform
