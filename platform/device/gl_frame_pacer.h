#pragma once

namespace platform {

// Lets the GPU draw one frame while the caller prepares the next, and no more: the software
// rasteriser draws on threads of its own, so the game's next step runs while this frame is
// drawn instead of after it. Used with a current GL context, which must outlive it.
class GlFramePacer {
 public:
  GlFramePacer() = default;
  ~GlFramePacer();
  GlFramePacer(const GlFramePacer&) = delete;
  GlFramePacer& operator=(const GlFramePacer&) = delete;

  // Sends the frame just drawn to the GPU, then waits until the frame before it is done.
  void FrameDrawn();
  // Waits until every frame sent is done.
  void Drain();

 private:
  void* inFlight_ = nullptr;  // the fence (GLsync) after the last frame sent
};

}  // namespace platform
