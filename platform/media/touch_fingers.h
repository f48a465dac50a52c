#pragma once
#include <cstdint>

namespace platform {

// Which pointer each finger on a touch screen is. The first finger down is the primary pointer
// until it lifts; a further finger going down while it is held is a press of the secondary
// pointer (as the right mouse button); other moves and lifts mean nothing.
class TouchFingers {
 public:
  enum class Meaning { None, PrimaryDown, PrimaryMove, PrimaryUp, SecondaryPress };
  Meaning Down(int64_t finger);
  Meaning Move(int64_t finger) const;
  Meaning Up(int64_t finger);
  // Every finger is forgotten (the window lost focus).
  void Reset() { primaryDown_ = false; }

 private:
  bool primaryDown_ = false;
  int64_t primary_ = 0;
};

}  // namespace platform
