/*
 * Reports a stored size and remembers capture requests in call order. SetSize changes what width
 * and height return from then on, but leaves the captures already recorded as they are.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/media/screen.h"

namespace platform {

struct CaptureRequest {
  std::string fileName;
  int multiplier = 1;
};

// The headless screen without rendering: a size and a record of captures; writes no file.
class RecordingScreen final : public Screen {
 public:
  RecordingScreen() = default;
  RecordingScreen(int width, int height) : width_(width), height_(height) {}

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void Capture(const std::string& fileName, int multiplier) override {
    // The arguments are kept as given: a multiplier below 1 is neither rejected nor altered, and
    // the current size is not recorded with them.
    captures_.push_back({fileName, multiplier});
  }
  [[nodiscard]] const std::vector<CaptureRequest>& captures() const { return captures_; }

 private:
  int width_ = 540;
  int height_ = 960;
  std::vector<CaptureRequest> captures_;
};

}  // namespace platform
