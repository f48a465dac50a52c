/*
 * Tests how UI rectangles are placed on a canvas that scales with the window, and which button
 * lies under a point. Windows of several shapes are turned into a canvas size in reference pixels;
 * rectangles pinned to edges are then laid out, one by one and as a whole canvas, and must keep
 * their distances. The rest checks the mapping from window points, whose y grows downwards, to
 * canvas points, whose y grows upwards, and the choice of the topmost button.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/image.h"
#include "platform/media/ui_rect.h"

namespace platform {
namespace {

// The anchor is a fraction of the parent's rectangle and the pivot a fraction of the element's
// own; the offset leads from one to the other. The third component of the fields is left at 0.
UiRect& AddRect(Object& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size, glm::vec2 offset) {
  auto& r = o.Add<UiRect>();
  r.anchor = {anchor, 0};
  r.pivot = {pivot, 0};
  r.size = {size, 0};
  r.offset = {offset, 0};
  return r;
}

struct LayoutCase {
  const char* name;
  glm::vec2 window;
  glm::vec2 canvas;  // expected, reference pixels
};

class CanvasAnchors : public ::testing::TestWithParam<LayoutCase> {};

// A coin counter pinned to the top-right corner and a play button pinned to the bottom centre
// keep their distance to those edges whatever the window's shape.
TEST_P(CanvasAnchors, KeepElementsAtTheirEdges) {
  const LayoutCase& c = GetParam();
  const glm::vec2 canvas = CanvasSize(c.window);
  EXPECT_NEAR(canvas.x, c.canvas.x, 0.5f);
  EXPECT_NEAR(canvas.y, c.canvas.y, 0.5f);
  // 960 / 540 is the reference's height per width, so this takes the tighter side in units of
  // width. For 1706.67 x 960 it is min(1706.67, 540) = 540.
  EXPECT_NEAR(std::min(canvas.x, canvas.y / (960.0f / 540.0f)), 540.0f, 0.5f)
      << "the reference canvas always fits";

  World world;
  Object& coins = world.CreateObject("Coins");
  // Anchor and pivot are both the top-right corner, so on a 540 x 960 canvas the corner lands at
  // (520, 930).
  AddRect(coins, {1, 1}, {1, 1}, {160, 60}, {-20, -30});
  Object& play = world.CreateObject("Play");
  AddRect(play, {0.5f, 0}, {0.5f, 0}, {300, 100}, {0, 80});
  Object& label = world.CreateObject("Label", &play);
  AddRect(label, {0, 1}, {0, 1}, {100, 40}, {10, -10});

  const CanvasRect coinsRect = LayOutObject(coins, canvas);
  EXPECT_NEAR(coinsRect.max().x, canvas.x - 20, 1e-3);
  EXPECT_NEAR(coinsRect.max().y, canvas.y - 30, 1e-3);
  EXPECT_NEAR(coinsRect.size.x, 160, 1e-3);

  const CanvasRect playRect = LayOutObject(play, canvas);
  EXPECT_NEAR(playRect.center().x, canvas.x / 2, 1e-3);
  EXPECT_NEAR(playRect.min.y, 80, 1e-3);

  const CanvasRect labelRect = LayOutObject(label, canvas);
  // Measured from the button, not the canvas: on 540 x 960 Play starts at 270 - 150 = 120, so the
  // label starts at 130.
  EXPECT_NEAR(labelRect.min.x, playRect.min.x + 10, 1e-3);
  EXPECT_NEAR(labelRect.max().y, playRect.max().y - 10, 1e-3);

  std::vector<UiElement> all;
  LayOutCanvas(world, canvas, all);
  ASSERT_EQ(all.size(), 3u);
  // A child comes after its parent in the list, so the label is last.
  EXPECT_EQ(all[2].object, &label);
  EXPECT_NEAR(all[2].rect.min.x, labelRect.min.x, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CanvasAnchors,
    ::testing::Values(LayoutCase{"Portrait9x16", {540, 960}, {540, 960}},
                      LayoutCase{"Portrait9x16Double", {1080, 1920}, {540, 960}},
                      LayoutCase{"Portrait9x21", {1080, 2520}, {540, 1260}},
                      LayoutCase{"Landscape16x9", {1920, 1080}, {1706.67f, 960}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasLayout, WindowPointsMapToCanvasWithYUp) {
  const glm::vec2 window{1080, 1920};
  // The window's bottom-left corner is the canvas origin, and the top-right corner maps to the
  // full 540 x 960.
  const glm::vec2 p = WindowToCanvas({0, 1920}, window);
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  const glm::vec2 q = WindowToCanvas({1080, 0}, window);
  EXPECT_NEAR(q.x, 540, 1e-3);
  EXPECT_NEAR(q.y, 960, 1e-3);
}

TEST(HitTestButton, PicksTheTopmostActiveButton) {
  World world;
  Object& back = world.CreateObject("Back");
  AddRect(back, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
  auto& backButton = back.Add<Button>();
  Object& front = world.CreateObject("Front", &back);
  AddRect(front, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
  auto& frontButton = front.Add<Button>();
  Object& panel = world.CreateObject("Panel");  // drawn last, but holds no button
  AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 960}, {0, 0});
  panel.Add<Image>();

  const glm::vec2 canvas = kReferenceCanvas;
  EXPECT_EQ(HitTestButton(world, canvas, {270, 480}), &frontButton);
  // Back spans x 70 to 470 and Front 220 to 320, so x = 100 hits Back alone.
  EXPECT_EQ(HitTestButton(world, canvas, {100, 480}), &backButton);
  // Outside both buttons but inside the panel, whose image neither counts as a hit nor shields
  // what is below it.
  EXPECT_EQ(HitTestButton(world, canvas, {20, 20}), nullptr);
  front.SetActive(false);
  EXPECT_EQ(HitTestButton(world, canvas, {270, 480}), &backButton);
}

}  // namespace
}  // namespace platform
