/*
 * Renders the world a second time into a temporary target and writes the pixels read back as a
 * PNG. The file name, the folder and the target size are checked in that order before drawing, and
 * the first failure ends the call with false.
 */
#include "platform/device/gl_capture.h"

#include <system_error>

#include "platform/core/errors.h"
#include "platform/device/gl_renderer.h"
#include "platform/device/gl_target.h"

namespace platform {

bool CapturePng(GlRenderer& renderer, const World& world, glm::ivec2 pixels,
                const std::filesystem::path& folder, const std::string& fileName) {
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName == "." ||
      fileName == "..") {
    ReportErrorF("screenshot: \"%s\" is not a plain file name; nothing saved", fileName.c_str());
    return false;
  }
  std::error_code error;
  // An empty folder is not created; the path is then the bare name, relative to the working
  // directory.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) {
    ReportErrorF("screenshot: cannot create the folder %s: %s", folder.string().c_str(),
                 error.message().c_str());
    return false;
  }
  GlTarget target;
  if (!target.Resize(pixels)) return false;
  renderer.Render(world, pixels, target.framebuffer());
  return WritePng(folder / fileName, target.Read());
}

}  // namespace platform
