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

// "G", "g", "F11", "Space", "Escape", a single digit "7", or a key code such as "103".
[[nodiscard]] std::optional<Key> ParseKey(std::string_view text);
// "G", "7", "F11", "Space", "Escape"; "" for None or an unknown code.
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
class Input {
 public:
  // ---- read by the game ----
  [[nodiscard]] bool primaryHeld() const { return primaryHeld_; }
  // The primary pointer went down / up since the previous frame.
  [[nodiscard]] bool primaryPressed() const { return primaryHeld_ && !primaryHeldBefore_; }
  [[nodiscard]] bool primaryReleased() const { return !primaryHeld_ && primaryHeldBefore_; }
  [[nodiscard]] bool secondaryPressed() const { return secondaryPressed_; }
  [[nodiscard]] bool KeyPressed(Key key) const;
  [[nodiscard]] glm::vec2 pointer() const { return pointer_; }

  // ---- written by backends ----
  // Starts a frame: forgets the presses of the previous one; the held state carries over.
  void BeginFrame();
  void SetPrimaryHeld(bool held) { primaryHeld_ = held; }
  void PressSecondary() { secondaryPressed_ = true; }
  void PressKey(Key key) { keys_.push_back(key); }
  void SetPointer(glm::vec2 canvasPixels) { pointer_ = canvasPixels; }

 private:
  bool primaryHeld_ = false;
  bool primaryHeldBefore_ = false;
  bool secondaryPressed_ = false;
  std::vector<Key> keys_;  // pressed this frame; a handful at most
  glm::vec2 pointer_{0.0f};
};

}  // namespace platform
