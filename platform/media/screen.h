#pragma once
#include <string>

namespace platform {

// The surface the game is shown on; a World service (World::Provide<Screen>).
class Screen {
 public:
  virtual ~Screen() = default;
  // Size in physical pixels.
  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  // Saves the current frame as a PNG named `fileName` (no folders) in the screen's screenshot
  // folder, at `multiplier` (>= 1) times the screen size. A failure is reported (ReportError).
  virtual void Capture(const std::string& fileName, int multiplier) = 0;
};

}  // namespace platform
