#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/registry.h"

namespace platform {

// A keyboard key. Letters and digits carry their lower-case ASCII code (G = 103), so a scene
// may name a key by its letter or by that number.
enum class Key : int32_t {
  None = 0,
  Enter = 13,
  Escape = 27,
  Space = 32,
  Digit0 = '0',
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F11 = 0x40000044,
};

// "G", "g", "F11", "Space", "Enter", "Escape", a single digit "7", or a key code such as "103".
[[nodiscard]] std::optional<Key> ParseKey(std::string_view text);
// "G", "7", "F11", "Space", "Enter", "Escape"; "" for None or an unknown code.
[[nodiscard]] std::string KeyName(Key key);

template <>
struct CustomFieldTraits<Key> {
  static const char* Name() {
    return "key (a letter such as \"G\", \"F11\", or a code such as 103)";
  }
  static bool Parse(Key& key, std::string_view text, std::string& why);
};

// What the player did this frame, in one place for every backend. The window loop or the
// input script writes it at Stage::Input; game code reads it afterwards. Positions are canvas
// reference pixels (540x960 portrait reference, origin bottom-left).
//
// The primary control is held by any of: the primary pointer, Space or Enter held, a game
// controller's A button held; so every way to drive reads as one.
class Input {
 public:
  // ---- read by the game ----
  [[nodiscard]] bool primaryHeld() const {
    return pointerHeld_ || padHeld_ || KeyHeld(Key::Space) || KeyHeld(Key::Enter);
  }
  // The primary control went down / up since the previous frame.
  [[nodiscard]] bool primaryPressed() const { return primaryHeld() && !primaryHeldBefore_; }
  [[nodiscard]] bool primaryReleased() const { return !primaryHeld() && primaryHeldBefore_; }
  [[nodiscard]] bool secondaryPressed() const { return secondaryPressed_; }
  [[nodiscard]] bool KeyPressed(Key key) const;
  [[nodiscard]] bool KeyHeld(Key key) const;
  // The game should pause: focus went away, or the app went to the background, since the
  // previous frame.
  [[nodiscard]] bool pauseRequested() const { return pauseRequested_; }
  [[nodiscard]] glm::vec2 pointer() const { return pointer_; }

  // ---- written by backends ----
  // Starts a frame: forgets the presses of the previous one; the held state carries over.
  void BeginFrame();
  // The primary pointer (left mouse button or the first finger).
  void SetPrimaryHeld(bool held) { pointerHeld_ = held; }
  void PressSecondary() { secondaryPressed_ = true; }
  void PressKey(Key key) { keys_.push_back(key); }
  // A key went down (pressed this frame, then held) or up.
  void SetKeyHeld(Key key, bool held);
  void SetPadHeld(bool held) { padHeld_ = held; }
  void RequestPause() { pauseRequested_ = true; }
  // Lets go of everything held (the window lost the player's attention).
  void ReleaseAll();
  void SetPointer(glm::vec2 canvasPixels) { pointer_ = canvasPixels; }

 private:
  bool pointerHeld_ = false;
  bool padHeld_ = false;
  bool primaryHeldBefore_ = false;
  bool secondaryPressed_ = false;
  bool pauseRequested_ = false;
  std::vector<Key> keys_;      // pressed this frame; a handful at most
  std::vector<Key> heldKeys_;  // down now
  glm::vec2 pointer_{0.0f};
};

}  // namespace platform
