#include "platform/device/gl_stream.h"

#include "platform/device/gl.h"

namespace platform {
namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif
}  // namespace

void StreamUpload(uint32_t buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const bool grown = bytes > capacity;
  if (grown) capacity = bytes * 3 / 2;
  // A browser copies every upload on its way to the GPU, so orphaning there gains nothing and
  // costs a call.
  if (grown || !kBrowser) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace platform
