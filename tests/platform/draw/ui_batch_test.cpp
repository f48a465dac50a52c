/*
 * Checks the quads that UiBatchBuilder makes from a world's images: how a button's state changes
 * its own look and its child's, how corner radii are limited, and that clear images are dropped.
 * Each test fills a world, builds it for a screen size and reads the quads. The screen size sets
 * the scale of lengths, 1 at 540 by 960 and 2 at 1080 by 1920.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/draw/ui_batch.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/ui_rect.h"

namespace platform {
namespace {

struct LookCase {
  const char* name;
  bool interactable;
  bool pressed;
  float maxBrightness;  // of the button's and its child's colour, relative to their own
  float maxAlpha;
  bool smaller;
};

class ButtonLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(ButtonLook, ColoursTheWholeButton) {
  const LookCase& c = GetParam();
  World world;
  Object& o = world.CreateObject("Buy");
  auto& rect = o.Add<UiRect>();
  rect.size = {200, 100, 0};
  o.Add<Image>().color = {0.2f, 0.6f, 1.0f};
  auto& button = o.Add<Button>();
  button.SetInteractable(c.interactable);
  button.SetPressed(c.pressed);
  Object& icon = world.CreateObject("Icon", &o);
  icon.Add<UiRect>().size = {50, 50, 0};
  icon.Add<Image>().color = {1.0f, 0.9f, 0.2f};

  UiBatchBuilder builder;
  std::vector<UiQuad> quads;
  builder.Build(world, {540, 960}, nullptr, quads);
  ASSERT_EQ(quads.size(), 2u);
  // In the order of the quads: the button first, then the icon that is its child.
  const glm::vec3 own[] = {{0.2f, 0.6f, 1.0f}, {1.0f, 0.9f, 0.2f}};
  for (size_t i = 0; i < 2; ++i) {
    const float brightness = glm::length(glm::vec3(quads[i].color)) / glm::length(own[i]);
    EXPECT_LE(brightness, c.maxBrightness + 1e-4f) << i;
    EXPECT_LE(quads[i].color.a, c.maxAlpha + 1e-4f) << i;
  }
  // The button is laid out 200 wide at scale 1, so anything under 199 counts as shrunk. Comparing
  // with the flag also proves that the other states keep their size.
  EXPECT_EQ(quads[0].rect.z < 199.0f, c.smaller);
  if (!c.interactable) {
    const glm::vec3 col(quads[0].color);
    // Blue less red starts at 0.8 and must fall below 0.64. Dimming to the 0.95 limit alone would
    // leave 0.76, so the colours have to move closer together as well.
    EXPECT_LT(col.b - col.r, 0.8f * (1.0f - 0.2f)) << "greyed towards its luminance";
  }
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonLook,
                         ::testing::Values(LookCase{"Idle", true, false, 1.0f, 1.0f, false},
                                           LookCase{"Pressed", true, true, 0.85f, 1.0f, true},
                                           LookCase{"Disabled", false, false, 0.95f, 0.75f, false},
                                           LookCase{"DisabledIgnoresPress", false, true, 0.95f,
                                                    0.75f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiBatch, RoundedCornersNeverExceedHalfTheShorterSide) {
  World world;
  Object& coin = world.CreateObject("Coin");
  coin.Add<UiRect>().size = {20, 20, 0};
  coin.Add<Image>().rounded = true;
  Object& panel = world.CreateObject("Panel");
  panel.Add<UiRect>().size = {400, 300, 0};
  panel.Add<Image>().rounded = true;
  UiBatchBuilder builder;
  std::vector<UiQuad> quads;
  builder.Build(world, {1080, 1920}, nullptr, quads);
  ASSERT_EQ(quads.size(), 2u);
  // The coin is 40 pixels wide on screen, so half its side, 20, limits the radius. The panel's
  // half side is 300, which leaves its 48 untouched.
  EXPECT_FLOAT_EQ(quads[0].params.x, 20.0f) << "a 20 px icon at scale 2 is a disc";
  EXPECT_FLOAT_EQ(quads[1].params.x, 48.0f) << "24 reference pixels at scale 2";
}

TEST(UiBatch, InvisibleImagesMakeNoQuads) {
  World world;
  Object& o = world.CreateObject("Clear");
  o.Add<UiRect>();
  o.Add<Image>().alpha = 0.0f;
  UiBatchBuilder builder;
  std::vector<UiQuad> quads;
  builder.Build(world, {540, 960}, nullptr, quads);
  EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace platform
