/*
 * Feeds sequences of finger events to TouchFingers and checks what each one means for the pointer.
 * The first finger down becomes the primary one until it lifts, and another finger pressed
 * meanwhile gives one SecondaryPress and then nothing.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/touch_fingers.h"

namespace platform {
namespace {

using M = TouchFingers::Meaning;

// Finger ids are arbitrary, so 7 can be the first finger as well as 1.
struct Touch {
  char what;  // 'd' down, 'm' move, 'u' up
  int64_t finger;
  M meaning;
};

struct FingerCase {
  const char* name;
  std::vector<Touch> touches;
};

class Fingers : public ::testing::TestWithParam<FingerCase> {};

TEST_P(Fingers, FirstFingerDrivesAndASecondOneIsTheSecondaryPointer) {
  // One object serves the whole sequence, since a touch's meaning depends on those before it.
  TouchFingers fingers;
  for (const Touch& t : GetParam().touches) {
    // Any letter other than 'd' or 'm' counts as a lift, so a mistyped one would not be reported.
    const M got = t.what == 'd'   ? fingers.Down(t.finger)
                  : t.what == 'm' ? fingers.Move(t.finger)
                                  : fingers.Up(t.finger);
    EXPECT_EQ(got, t.meaning) << t.what << " finger " << t.finger;
  }
}

// When finger 1 lifts while 2 is still down, 2 is not promoted: its move and lift mean None, and
// the next new finger, 3, becomes primary.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fingers,
    ::testing::Values(
        FingerCase{"OneFingerDownMoveUp",
                   {{'d', 7, M::PrimaryDown}, {'m', 7, M::PrimaryMove}, {'u', 7, M::PrimaryUp}}},
        FingerCase{"SecondFingerWhileTheFirstHolds",
                   {{'d', 1, M::PrimaryDown},
                    {'d', 2, M::SecondaryPress},
                    {'m', 2, M::None},
                    {'u', 2, M::None},
                    {'m', 1, M::PrimaryMove},
                    {'u', 1, M::PrimaryUp}}},
        FingerCase{"FirstLiftsThenTheSecondStillDownMeansNothing",
                   {{'d', 1, M::PrimaryDown},
                    {'d', 2, M::SecondaryPress},
                    {'u', 1, M::PrimaryUp},
                    {'m', 2, M::None},
                    {'u', 2, M::None},
                    {'d', 3, M::PrimaryDown}}},
        FingerCase{
            "ThirdFingerPressesAgain",
            {{'d', 1, M::PrimaryDown}, {'d', 2, M::SecondaryPress}, {'d', 3, M::SecondaryPress}}},
        FingerCase{"LiftWithoutADownIsIgnored", {{'u', 4, M::None}, {'m', 4, M::None}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
