#pragma once
#include <string_view>
#include <vector>

namespace courier {

// One line on what a scene class is for, as the reference shows it; null for a class with none.
[[nodiscard]] const char* ClassNote(std::string_view type);
// Every class that has a line, for the check that none names a class that no longer exists.
[[nodiscard]] std::vector<std::string_view> ClassesWithNotes();

}  // namespace courier
