#pragma once
#include <cstdint>

namespace platform {

// Compiles and links a GLSL ES 3.00 program with the current context. Returns the program
// name, or 0 after reporting the compiler's log in the error report with `what` naming the pass.
[[nodiscard]] uint32_t CompileProgram(const char* vertexSource, const char* fragmentSource,
                                      const char* what);

}  // namespace platform
