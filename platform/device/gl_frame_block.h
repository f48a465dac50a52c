#pragma once
#include <cstdint>
#include <string>

#include "platform/draw/frame_view.h"

namespace platform {

// The values of a frame every 3D pass reads (the view, the light, the fog, the sky) as one
// uniform block, "Frame", sent in one upload a frame rather than a call per value and
// program: each call costs a browser page about as much as a draw. Needs a current GL context
// for its whole life.
class GlFrameBlock {
 public:
  GlFrameBlock();
  ~GlFrameBlock();
  GlFrameBlock(const GlFrameBlock&) = delete;
  GlFrameBlock& operator=(const GlFrameBlock&) = delete;

  // A shader's source with the block's declaration after its version and precision lines:
  // uViewProjection, uView, uInverseViewProjection, uCamera, uRight, uUp, uToLight,
  // uLightColor, uAmbient, uFogColor, uTop, uHorizon, uFog (start, end), uFogScale (fog =
  // view depth * x + y) and uBottom (the lowest screen height, NDC, where the sky can show).
  [[nodiscard]] static std::string Declared(const char* source);
  // Makes a program built from Declared sources read this block.
  static void Attach(uint32_t program);
  // Sends this frame's values.
  void Upload(const FrameView& view);

 private:
  uint32_t buffer_ = 0;
};

}  // namespace platform
