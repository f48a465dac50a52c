#pragma once
#include <string>
#include <vector>

namespace platform {

// One fault in the content: the file, the JSON pointer inside it and what is wrong.
struct Problem {
  std::string file;
  std::string path;  // JSON pointer, "/objects/2/components/3/moneyPoint/1"; empty for the file
  std::string message;
  [[nodiscard]] std::string ToString() const;
};

using Problems = std::vector<Problem>;

}  // namespace platform
