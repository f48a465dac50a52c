#pragma once
#include <string>

#include "app/command_line_options.h"

namespace courier {

// The help of the program or of one of its tools, from the declaration of its flags.
[[nodiscard]] std::string HelpText(const Command& command);

}  // namespace courier
