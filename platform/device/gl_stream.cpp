/*
 * Rebinds the buffer, replaces its storage and copies the new data in, tracking the allocated size
 * through the caller's `capacity`.
 */
#include "platform/device/gl_stream.h"

#include "platform/device/gl.h"

namespace platform {

void StreamUpload(uint32_t buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = bytes * 3 / 2;
  // Runs even when nothing grew, since reallocating is what orphans the old storage.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace platform
