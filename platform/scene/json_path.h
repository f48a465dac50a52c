#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A JSON pointer as the scene builder descends: one segment per level, each held on the stack
// by the level that adds it, so that the text is written out only when a problem needs it.
// A path must not outlive the paths it was made from.
class JsonPath {
 public:
  JsonPath(std::string text) : text_(std::move(text)) {}  // a known pointer: "/objects/3"
  JsonPath(const char* text) : text_(text) {}
  JsonPath(const JsonPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
  JsonPath(const JsonPath& parent, size_t index)
      : parent_(&parent), index_(index), isIndex_(true) {}

  [[nodiscard]] std::string str() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p; p = p->parent_) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const JsonPath& p = **it;
      if (!p.parent_) {
        out += p.text_;
      } else if (p.isIndex_) {
        out += "/" + std::to_string(p.index_);
      } else {
        out += "/";
        out += p.key_;  // the builder's own keys, which need no escaping
      }
    }
    return out;
  }
  friend std::string operator+(const JsonPath& path, std::string_view tail) {
    return path.str() + std::string(tail);
  }

 private:
  const JsonPath* parent_ = nullptr;
  std::string text_;
  std::string_view key_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

}  // namespace platform
