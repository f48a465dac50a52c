/*
 * Sorts finger events by remembering a single finger, the primary one.
 */
#include "platform/media/touch_fingers.h"

namespace platform {

TouchFingers::Meaning TouchFingers::Down(int64_t finger) {
  if (!primaryDown_) {
    primaryDown_ = true;
    primary_ = finger;
    return Meaning::PrimaryDown;
  }
  return finger == primary_ ? Meaning::None : Meaning::SecondaryPress;
}

TouchFingers::Meaning TouchFingers::Move(int64_t finger) const {
  return primaryDown_ && finger == primary_ ? Meaning::PrimaryMove : Meaning::None;
}

TouchFingers::Meaning TouchFingers::Up(int64_t finger) {
  // `primary_` keeps its old value after a lift, so `primaryDown_` must be tested too. If 7 lifts
  // while 9 is still down, 9 is not promoted: its moves stay None.
  if (!primaryDown_ || finger != primary_) return Meaning::None;
  primaryDown_ = false;
  return Meaning::PrimaryUp;
}

}  // namespace platform
