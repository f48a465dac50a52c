#include "platform/draw/frame_image.h"

// The implementation comes from Debian's libstb, so no stb code is compiled here.
#include <stb_image_write.h>

#include "platform/core/errors.h"

namespace platform {

glm::vec3 FrameImage::At(int x, int y) const {
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
}

bool WritePng(const std::filesystem::path& file, const FrameImage& image) {
  if (image.empty()) {
    ReportErrorF("png: nothing to write to %s", file.string().c_str());
    return false;
  }
  // Fast compression: frames are saved while the game runs.
  stbi_write_png_compression_level = 2;
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    ReportErrorF("png: cannot write %s", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace platform
