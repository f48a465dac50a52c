#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

// A rendered frame in memory: RGBA8 rows, the top row first.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  // Colour 0..1 of the pixel at column x, row y (0 is the top row).
  [[nodiscard]] glm::vec3 At(int x, int y) const;
};

// Writes a PNG; false with a message in the error report naming the file when it cannot.
bool WritePng(const std::filesystem::path& file, const FrameImage& image);

}  // namespace platform
