#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// One fault in the content: the file, the JSON pointer inside it and what is wrong. A warning
// is something that may be intended and still plays; everything else keeps the game from
// starting.
struct Problem {
  std::string file;
  std::string path;  // JSON pointer, "/objects/2/components/3/moneyPoint/1"; empty for the file
  std::string message;
  bool warning = false;
  // The pointer with the names of the objects and the types of the components beside their
  // positions, "/objects/2 (VehicleRig)/components/0 (Vehicle)/moneyPoint/1"; empty: `path`.
  std::string named = {};
  [[nodiscard]] std::string ToString() const;
};

using Problems = std::vector<Problem>;

// Whether any of the problems from index `from` on is an error.
[[nodiscard]] bool HasErrors(const Problems& problems, size_t from = 0);

}  // namespace platform
