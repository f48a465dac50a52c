/*
 * Keeps a colour and a depth renderbuffer attached to one framebuffer and copies its pixels to
 * memory on request. Resize drops the old objects, checks the GPU's limits, then builds new ones,
 * and records the size only once the framebuffer has proved complete. After a failure no GL
 * objects remain and the size is 0x0, so Read returns a default image.
 */
#include "platform/device/gl_target.h"

#include <algorithm>
#include <cstring>

#include "platform/core/errors.h"
#include "platform/device/gl.h"

namespace platform {

int MaxTargetSize() {
  GLint renderbuffer = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // One number serves both width and height, so the smallest limit wins: 16384, 32768 and 16384
  // give 16384.
  return std::min({renderbuffer, viewport[0], viewport[1]});
}

GlTarget::~GlTarget() {
  Release();
}

void GlTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  pixels_ = {0, 0};
}

bool GlTarget::Resize(glm::ivec2 pixels) {
  if (pixels == pixels_ && framebuffer_) return true;
  // The old objects go before the new size is checked, so a refused size also loses the frame held
  // so far.
  Release();
  const int max = MaxTargetSize();
  if (pixels.x <= 0 || pixels.y <= 0 || pixels.x > max || pixels.y > max) {
    ReportErrorF("renderer: a %dx%d frame is beyond this GPU's limit of %d pixels a side", pixels.x,
                 pixels.y, max);
    return false;
  }
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.x, pixels.y);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.x, pixels.y);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ReportErrorF("renderer: a %dx%d framebuffer is incomplete (0x%x)", pixels.x, pixels.y, status);
    Release();
    return false;
  }
  pixels_ = pixels;
  return true;
}

FrameImage GlTarget::Read() const {
  FrameImage image;
  if (!framebuffer_) return image;
  image.width = pixels_.x;
  image.height = pixels_.y;
  const size_t row = static_cast<size_t>(pixels_.x) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(pixels_.y));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixels_.x, pixels_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.rgba.resize(bottomUp.size());
  // GL returns the bottom row first: at a height of 4, image row 0 comes from row 3 of the read.
  for (int y = 0; y < pixels_.y; ++y) {
    std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                &bottomUp[static_cast<size_t>(pixels_.y - 1 - y) * row], row);
  }
  // Bytes 3, 7, 11 and so on are alpha, which holds whatever the drawing left there.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace platform
