#include "platform/device/gl_frame_pacer.h"

#include <cstdint>

#include "platform/device/gl.h"

namespace platform {
namespace {

constexpr uint64_t kOneSecond = 1'000'000'000;  // nanoseconds

void Delete(void* fence) {
  if (fence) glDeleteSync(static_cast<GLsync>(fence));
}

void WaitAndDelete(void* fence) {
  if (!fence) return;
  while (glClientWaitSync(static_cast<GLsync>(fence), 0, kOneSecond) == GL_TIMEOUT_EXPIRED) {
  }
  Delete(fence);
}

}  // namespace

GlFramePacer::~GlFramePacer() {
  Delete(inFlight_);
}

void GlFramePacer::FrameDrawn() {
  GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  WaitAndDelete(inFlight_);
  inFlight_ = drawn;
  // Without a fence there is nothing to wait on next time, so this frame is waited for now.
  if (!drawn) glFinish();
}

void GlFramePacer::Drain() {
  glFinish();  // every frame sent, the fenced one included
  Delete(inFlight_);
  inFlight_ = nullptr;
}

}  // namespace platform
