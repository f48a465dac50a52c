#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Facts about the product, a World service (World::Provide<AppInfo>) filled by the scene
// loader from content/game.json.
struct AppInfo {
  std::string productName;
  // The font interface text is drawn with; empty: the system's, as the renderer finds it.
  std::filesystem::path fontFile;
};

}  // namespace platform
