/*
 * Reads single pixels as colours and saves frames as PNG. The image is encoded wholly in memory
 * first, so a failed encoding returns before the file is touched.
 */
#include "platform/draw/frame_image.h"

// The implementation comes from Debian's libstb, so no stb code is compiled here.
#include <stb_image_write.h>

#include "platform/core/errors.h"
#include "platform/core/file_write.h"

namespace platform {

glm::vec3 FrameImage::At(int x, int y) const {
  // Rows are packed without padding, four bytes a pixel: at width 10, x 3 and y 2 give (2 * 10 +
  // 3) * 4 = 92.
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
  std::string png;
  // Without captures the lambda converts to the plain function pointer stb takes, so the string
  // travels as the context.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    ReportErrorF("png: cannot encode %s", file.string().c_str());
    return false;
  }
  if (const std::string why = WriteFileWhole(file, png); !why.empty()) {
    ReportError("png: " + file.string() + ": " + why);
    return false;
  }
  return true;
}

}  // namespace platform
