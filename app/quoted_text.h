#pragma once
#include <string>
#include <string_view>

namespace courier {

// Outside text as a message echoes it: in double quotes, control bytes (a NUL among them) written
// as \xNN so that nothing cuts the line short, and cut to its first 60 bytes with "..." so that a
// huge token cannot flood the terminal.
[[nodiscard]] std::string Quoted(std::string_view text);

}  // namespace courier
