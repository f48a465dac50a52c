#pragma once
#include <string>

namespace platform {

// Facts about the product, a World service (World::Provide<AppInfo>) filled by the scene
// loader from content/game.json.
struct AppInfo {
  std::string productName;
};

}  // namespace platform
