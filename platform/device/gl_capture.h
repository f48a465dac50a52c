#pragma once
#include <filesystem>
#include <string>

#include <glm/vec2.hpp>

namespace platform {

class GlRenderer;
class World;

// Draws `world` again at `pixels` into a framebuffer of its own and saves it as `folder`/
// `fileName` (a PNG; the folder is created). A name with folders in it, a size beyond the
// GPU or a file that cannot be written is said in the error report and returns false.
bool CapturePng(GlRenderer& renderer, const World& world, glm::ivec2 pixels,
                const std::filesystem::path& folder, const std::string& fileName);

}  // namespace platform
