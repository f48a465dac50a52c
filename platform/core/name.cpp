/*
 * Interns texts in one table that only grows, so a name is a pointer and equality compares
 * pointers.
 */
#include "platform/core/name.h"

#include <memory>
#include <unordered_map>

namespace platform {
namespace {

// Never destroyed: names outlive every object, static ones included.
std::unordered_map<std::string_view, std::unique_ptr<const std::string>>& Texts() {
  static auto* texts = new std::unordered_map<std::string_view, std::unique_ptr<const std::string>>;
  return *texts;
}

const std::string* Intern(std::string_view text) {
  auto& texts = Texts();
  if (auto it = texts.find(text); it != texts.end()) return it->second.get();
  auto owned = std::make_unique<const std::string>(text);
  const std::string* kept = owned.get();
  // The key views the kept string, not the caller's text, which may go away; its heap address
  // survives a rehash.
  texts.emplace(*kept, std::move(owned));
  return kept;
}

}  // namespace

Name::Name() {
  // Looked up once; later default names skip the hashing.
  static const std::string* const empty = Intern({});
  text_ = empty;
}

Name::Name(std::string_view text) : text_(Intern(text)) {}

}  // namespace platform
