#pragma once
#include <string_view>
#include <utility>
#include <vector>

namespace courier {

// One line on what a field does in play, as the reference shows it. `owner` is a scene class
// or a record (the entries of a list field such as Animator's `states`).
[[nodiscard]] const char* FieldNote(std::string_view owner, std::string_view field);

struct NotedField {
  std::string_view owner;
  std::string_view field;
};
// Every (owner, field) that has a line, for the check that none names what no longer exists.
[[nodiscard]] std::vector<NotedField> NotedFields();

// Classes declared with another class's fields, whose lines they share: (class, declaring class).
[[nodiscard]] std::vector<std::pair<std::string_view, std::string_view>> SharedFieldNotes();

}  // namespace courier
