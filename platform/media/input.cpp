/*
 * Converts between key names and codes, and keeps the press and held state the game reads.
 * BeginFrame has to run before a frame's input is written, because it drops the old presses and
 * notes whether the primary control was held.
 */
#include "platform/media/input.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {
namespace {

struct NamedKey {
  const char* name;
  Key key;
};
constexpr NamedKey kNamedKeys[] = {
    {"F11", Key::F11}, {"Space", Key::Space}, {"Enter", Key::Enter}, {"Escape", Key::Escape}};

bool IsLetter(int32_t c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(int32_t c) {
  return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<Key> ParseKey(std::string_view text) {
  // A single character is read as the key itself, so "7" is the digit key and not code 7.
  if (text.size() == 1) {
    const int32_t c = std::tolower(static_cast<unsigned char>(text[0]));
    if (IsLetter(c) || IsDigit(c)) return static_cast<Key>(c);
    if (c == ' ') return Key::Space;
    return std::nullopt;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (EqualsIgnoringCase(text, k.name)) return k.key;
  }
  int32_t code = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), code);
  // The whole text must be a number: "103" gives G, while "103x" is refused. KeyName then filters
  // out codes without a key, such as 71, the upper-case G.
  if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!KeyName(static_cast<Key>(code)).empty()) return static_cast<Key>(code);
  return std::nullopt;
}

std::string KeyName(Key key) {
  const auto c = static_cast<int32_t>(key);
  if (IsLetter(c)) return std::string(1, static_cast<char>(c - 'a' + 'A'));
  if (IsDigit(c)) return std::string(1, static_cast<char>(c));
  for (const NamedKey& k : kNamedKeys) {
    if (k.key == key) return k.name;
  }
  return "";
}

bool CustomFieldTraits<Key>::Parse(Key& key, std::string_view text, std::string& why) {
  if (std::optional<Key> k = ParseKey(text)) {
    key = *k;
    return true;
  }
  why = "no key named \"" + std::string(text) +
        "\"; use a letter, a digit, F11, Space, Enter, Escape or a key code";
  return false;
}

bool Input::KeyPressed(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

bool Input::KeyHeld(Key key) const {
  return std::find(heldKeys_.begin(), heldKeys_.end(), key) != heldKeys_.end();
}

// A repeated "down" adds no second press and keeps the key in the list once, which the single
// erase relies on. A key released within the same frame still counts as pressed.
void Input::SetKeyHeld(Key key, bool held) {
  const bool was = KeyHeld(key);
  if (held && !was) {
    heldKeys_.push_back(key);
    PressKey(key);
  } else if (!held && was) {
    heldKeys_.erase(std::find(heldKeys_.begin(), heldKeys_.end(), key));
  }
}

// primaryHeldBefore_ stays as it was, so a control that was held reads as released this frame.
void Input::ReleaseAll() {
  pointerHeld_ = false;
  padHeld_ = false;
  heldKeys_.clear();
}

void Input::BeginFrame() {
  primaryHeldBefore_ = primaryHeld();
  secondaryPressed_ = false;
  pauseRequested_ = false;
  keys_.clear();
}

}  // namespace platform
