#pragma once
#include <string>
#include <string_view>

namespace platform {

// A text kept once for the life of the program, as objects' names and tags are: a scene repeats
// a few thousand of them over any number of objects, so each object holds a pointer, and making,
// copying and destroying one touches no allocator. Two names are equal when their texts are.
// The game's main thread only.
class Name {
 public:
  Name();  // the empty text
  explicit Name(std::string_view text);
  [[nodiscard]] const std::string& str() const { return *text_; }
  friend bool operator==(Name a, Name b) { return a.text_ == b.text_; }

 private:
  const std::string* text_;
};

}  // namespace platform
