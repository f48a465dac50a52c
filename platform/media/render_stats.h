#pragma once

namespace platform {

// What the renderer drew in its last frame.
struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;  // primitives drawn (a capsule counts as three)
  int shadowBlobs = 0;
  int particles = 0;
  int uiQuads = 0;    // interface rectangles and glyphs
  int triangles = 0;  // every pass, a quad counting two
};

}  // namespace platform
