/*
 * Measures regions of a rendered frame, so that tests can ask about average colour, share of
 * matching pixels or contrast instead of comparing whole pictures. Regions are given as fractions,
 * which lets the same check work at different image sizes; one loop turns them into pixels for all
 * the measures. A separate reader takes the size of a saved PNG from its header.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>

#include <glm/vec3.hpp>

#include "platform/draw/frame_image.h"

namespace device_test {

// A region of an image in fractions of its size: x0, y0 (top) to x1, y1.
struct Region {
  float x0, y0, x1, y1;
};

inline void ForEach(const platform::FrameImage& image, Region r,
                    const std::function<void(glm::vec3)>& f) {
  const int x0 = static_cast<int>(r.x0 * image.width), x1 = static_cast<int>(r.x1 * image.width);
  const int y0 = static_cast<int>(r.y0 * image.height), y1 = static_cast<int>(r.y1 * image.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) f(image.At(x, y));
  }
}

inline glm::vec3 Mean(const platform::FrameImage& image, Region r) {
  glm::vec3 sum(0.0f);
  int n = 0;
  ForEach(image, r, [&](glm::vec3 c) {
    sum += c;
    ++n;
  });
  // A region too small to hold a pixel gives black instead of a division by zero.
  return n ? sum / static_cast<float>(n) : sum;
}

inline float Fraction(const platform::FrameImage& image, Region r,
                      const std::function<bool(glm::vec3)>& test) {
  int hits = 0, n = 0;
  ForEach(image, r, [&](glm::vec3 c) {
    hits += test(c) ? 1 : 0;
    ++n;
  });
  return n ? static_cast<float>(hits) / static_cast<float>(n) : 0.0f;
}

inline float LumaStdDev(const platform::FrameImage& image) {
  double sum = 0, sq = 0;
  int n = 0;
  ForEach(image, {0, 0, 1, 1}, [&](glm::vec3 c) {
    // The weights add up to 1, so a grey keeps its own value as brightness.
    const double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    sum += l;
    sq += l * l;
    ++n;
  });
  const double mean = sum / n;
  // The mean of the squares minus the square of the mean. A half black, half white picture gives
  // 0.5 - 0.25 = 0.25, so 0.5; one flat colour gives about 0. Rounding could take that slightly
  // below zero, which the max catches before the root.
  return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
}

// Width and height from a PNG file's header, or 0, 0.
inline std::pair<int, int> PngSize(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.string().c_str(), "rb");
  if (!f) return {0, 0};
  // A PNG starts with 8 signature bytes, then the header chunk's 4 length bytes and 4 type bytes,
  // so the width lies at 16 and the height at 20. These 24 bytes are all that is needed.
  unsigned char h[24] = {};
  const size_t got = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  if (got != sizeof h || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    // Highest byte first: 0, 0, 2, 28 is 2 * 256 + 28 = 540.
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be(16), be(20)};
}

}  // namespace device_test
