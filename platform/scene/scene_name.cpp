/*
 * Gets a scene's name by loading the file's text and running an event parser over it. The handler
 * tracks nesting depth and ends the parse by returning false once the top-level "name" has its
 * value. The outcome is read from the handler's result, which decides between the name found, the
 * file's stem and nothing.
 */
#include "platform/scene/scene_name.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// Follows the parse only as deep as the top-level object's keys and stops at "name".
class NameReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Reading is also the final state when the parse reaches the end without meeting the key.
  enum class Result { Reading, Found, NotAString, Failed };
  Result result = Result::Reading;
  std::string name;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool string(string_t& s) override {
    if (AtName()) {
      name = s;
      result = Result::Found;
      return false;
    }
    return Value();
  }
  bool start_object(std::size_t) override { return Open(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    // Depth 1 keeps nested names out: {"a": {"name": "x"}, "name": "y"} gives "y". A top-level
    // array is at depth 1 too, but has no keys of its own.
    atNameKey_ = depth_ == 1 && k == "name";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    result = Result::Failed;
    return false;
  }

 private:
  [[nodiscard]] bool AtName() const { return depth_ == 1 && atNameKey_; }
  bool Value() {
    if (!AtName()) return true;
    result = Result::NotAString;
    return false;
  }
  bool Open() {
    if (AtName()) {
      result = Result::NotAString;
      return false;
    }
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    atNameKey_ = false;
    return true;
  }

  int depth_ = 0;
  bool atNameKey_ = false;
};

}  // namespace

std::optional<SceneNameRead> ReadSceneName(const std::filesystem::path& file, size_t maxBytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // Checked before the buffer is sized, so a file over the limit takes no memory.
  if (error || size > maxBytes) return std::nullopt;
  // Binary mode keeps line ends untranslated, so the count read can be compared with the file
  // size.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  SceneNameRead read;
  read.text.resize(static_cast<size_t>(size));
  in.read(read.text.data(), static_cast<std::streamsize>(size));
  // A file that changed size while it was read is left to the whole parse.
  if (static_cast<uintmax_t>(in.gcount()) != size || in.peek() != EOF) return std::nullopt;
  NameReader reader;
  // The returned bool is ignored: it is false both for a deliberate stop and for an error. Text
  // after the name is not parsed, so a mistake there goes unnoticed here.
  nlohmann::json::sax_parse(read.text, &reader, nlohmann::json::input_format_t::json,
                            /*strict=*/true, /*ignore_comments=*/true);
  switch (reader.result) {
    case NameReader::Result::Found:
      read.name = std::move(reader.name);
      return read;
    case NameReader::Result::NotAString:
    case NameReader::Result::Reading:  // parsed whole: no top-level "name", or not an object
      read.name = file.stem().string();
      return read;
    case NameReader::Result::Failed:
      break;
  }
  return std::nullopt;
}

}  // namespace platform
