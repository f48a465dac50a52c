#pragma once
#include <cstdint>

namespace platform {

// The switches and depth settings the passes of a frame set, sent to GL only when they change:
// each call costs a browser page as much as a draw. It knows nothing after Forget (every first
// setting is sent), which a frame calls first, since others may have used the context since.
// Needs a current GL context whenever a setting is sent.
class GlState {
 public:
  // What a pass draws with.
  struct Settings {
    bool depthTest = true, cullFace = false, blend = false, polygonOffsetFill = false;
    uint32_t depthFunc = 0x0201;  // GL_LESS
    bool depthWrite = true;
  };

  void Forget();
  void Apply(const Settings& s);
  void DepthMask(bool write);

 private:
  enum Switch : uint8_t { DepthTest, CullFace, Blend, PolygonOffsetFill, kSwitchCount };
  enum class Known : uint8_t { No, Off, On };
  void Set(Switch s, bool on);
  void DepthFunc(uint32_t func);

  Known switches_[kSwitchCount] = {};
  Known depthMask_ = Known::No;
  uint32_t depthFunc_ = 0;  // 0: not known
};

}  // namespace platform
