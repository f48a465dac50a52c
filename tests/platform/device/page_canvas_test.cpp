#include "platform/device/page_canvas.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The drawing buffer SDL makes for the page's canvas is the window size times the device's
// ratio: at most the device's pixels, 2 pixels per CSS pixel and 1080 pixels high.
TEST(PageCanvas, TheDrawingBufferKeepsToTheDeviceTwoPixelsPerCssPixelAnd1080High) {
  struct Case {
    glm::dvec2 css;
    double ratio;
    glm::ivec2 buffer;  // expected, within a pixel of rounding
  };
  const Case cases[] = {
      {{360, 640}, 1.0, {360, 640}},      // the device's own pixels
      {{270, 480}, 3.0, {540, 960}},      // 2 per CSS pixel, not 3
      {{390, 693.3}, 3.0, {608, 1080}},   // a tall phone: 1080 high
      {{607.5, 1080}, 2.0, {608, 1080}},  // a large screen at 2: 1080 high
      {{219.4, 390}, 3.0, {439, 780}},    // a landscape phone's play area
      {{100, 160}, 0.5, {50, 80}},        // zoomed out: fewer pixels than CSS pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.css.x << "x" << c.css.y << " at " << c.ratio);
    const glm::dvec2 buffer = glm::dvec2(PageWindowSize(c.css, c.ratio)) * c.ratio;
    EXPECT_NEAR(buffer.x, c.buffer.x, c.ratio + 1);
    EXPECT_NEAR(buffer.y, c.buffer.y, c.ratio + 1);
    EXPECT_LE(buffer.y, 1080 + c.ratio);
  }
  EXPECT_EQ(PageWindowSize({0, 0}, 0.0), glm::ivec2(1));
}

}  // namespace
}  // namespace platform
