#include "platform/scene/problems.h"

namespace platform {

std::string Problem::ToString() const {
  return path.empty() ? file + ": " + message : file + ": " + path + ": " + message;
}

}  // namespace platform
