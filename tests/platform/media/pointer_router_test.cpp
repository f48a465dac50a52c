/*
 * Sends presses through a PointerRouter and checks whether they end up at a button or as the held
 * primary pointer in Input, which drives. The choice is made at Down and lasts until Up or Cancel:
 * moving on or off a button in between does not hand the press over. A click needs both the press
 * and the release on an interactable button. The router is given the World, the Input and the
 * canvas on each Down, Move and Up, so the tests keep one router for a whole gesture.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/input.h"
#include "platform/media/pointer_router.h"
#include "platform/media/ui_rect.h"

namespace platform {
namespace {

// On a canvas 540 wide the button below spans x 120 to 420 and y 50 to 170, so the first point is
// inside it and the second far outside. Changing the button's rectangle means checking both points
// again.
constexpr glm::vec2 kOnButton{270, 100};
constexpr glm::vec2 kOffButton{270, 600};

struct RouteCase {
  const char* name;
  glm::vec2 down;
  glm::vec2 up;
  bool interactable;
  bool expectDriveWhileHeld;
  int expectClicks;
};

class PointerRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PointerRouting, PressOnAButtonGoesToTheButtonNotTheDrive) {
  const RouteCase& c = GetParam();
  World world;
  Object& o = world.CreateObject("Play");
  auto& rect = o.Add<UiRect>();
  rect.anchor = {0.5f, 0.0f, 0};
  rect.pivot = {0.5f, 0.0f, 0};
  rect.size = {300, 120, 0};
  rect.offset = {0, 50, 0};
  auto& button = o.Add<Button>();
  button.SetInteractable(c.interactable);
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  Input input;
  PointerRouter router;

  input.BeginFrame();
  router.Down(world, input, c.down, kReferenceCanvas);
  EXPECT_EQ(input.primaryHeld(), c.expectDriveWhileHeld);
  // A disabled button still keeps the press from the drive but does not look pressed, so both
  // conditions are needed here.
  EXPECT_EQ(button.pressed(), !c.expectDriveWhileHeld && c.interactable);
  // In the cases where down and up differ, this move carries the pointer across the button's edge
  // while it is held, before the release is judged.
  router.Move(world, input, c.up, kReferenceCanvas);
  input.BeginFrame();
  router.Up(world, input, c.up, kReferenceCanvas);
  EXPECT_FALSE(input.primaryHeld());
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(clicks, c.expectClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerRouting,
    ::testing::Values(
        RouteCase{"TapOnButtonClicks", kOnButton, kOnButton, true, false, 1},
        RouteCase{"ReleasedOffTheButtonDoesNotClick", kOnButton, kOffButton, true, false, 0},
        RouteCase{"DisabledButtonTakesThePressWithoutClicking", kOnButton, kOnButton, false, false,
                  0},
        RouteCase{"PressElsewhereDrives", kOffButton, kOffButton, true, true, 0},
        RouteCase{"DriveReleasedOverAButtonDoesNotClick", kOffButton, kOnButton, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A dimmed dialog over a button: a tap beside the dialog's own button reaches neither the
// button below nor the drive; the dialog's button still clicks.
TEST(PointerRouting, ModalLayerSwallowsPressesOutsideItsButtons) {
  World world;
  Object& below = world.CreateObject("Tile");
  auto& belowRect = below.Add<UiRect>();
  belowRect.size = {540, 960, 0};
  int belowClicks = 0;
  below.Add<Button>().AddListener([&] { ++belowClicks; });
  Object& modal = world.CreateObject("Dialog");
  auto& modalRect = modal.Add<UiRect>();
  modalRect.size = {540, 960, 0};
  modalRect.blocksTaps = true;
  Object& ok = world.CreateObject("Ok", &modal);
  auto& okRect = ok.Add<UiRect>();
  okRect.size = {200, 100, 0};
  int okClicks = 0;
  ok.Add<Button>().AddListener([&] { ++okClicks; });
  Input input;
  PointerRouter router;

  // Both points lie within the dialog's 540 by 960 and outside its 200 by 100 button. The tile
  // covers the same area, so without blocksTaps these taps would have a button to reach.
  for (const glm::vec2 p : {glm::vec2{40, 40}, glm::vec2{270, 700}}) {
    router.Down(world, input, p, kReferenceCanvas);
    EXPECT_FALSE(input.primaryHeld());
    router.Up(world, input, p, kReferenceCanvas);
  }
  EXPECT_EQ(belowClicks, 0);
  router.Down(world, input, {270, 480}, kReferenceCanvas);
  router.Up(world, input, {270, 480}, kReferenceCanvas);
  EXPECT_EQ(okClicks, 1);
  modal.SetActive(false);
  // The same point that was swallowed above now reaches the tile, which shows that the dialog was
  // what stopped it.
  router.Down(world, input, {40, 40}, kReferenceCanvas);
  router.Up(world, input, {40, 40}, kReferenceCanvas);
  EXPECT_EQ(belowClicks, 1) << "closed, the layer no longer blocks";
}

// Cancel needs no position, as there is no release point to judge.
TEST(PointerRouting, CancelReleasesWithoutAClick) {
  World world;
  Input input;
  PointerRouter router;
  router.Down(world, input, kOffButton, kReferenceCanvas);
  ASSERT_TRUE(input.primaryHeld());
  router.Cancel(input);
  EXPECT_FALSE(input.primaryHeld());
}

}  // namespace
}  // namespace platform
