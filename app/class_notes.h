#pragma once
#include <string_view>

namespace courier {

// One line on what a scene class is for, as the reference shows it; null for a class with none.
[[nodiscard]] const char* ClassNote(std::string_view type);

}  // namespace courier
