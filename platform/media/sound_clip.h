#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/core/registry.h"

namespace platform {

// A sound the game synthesises at start, named in scenes by a string. An empty name is no
// sound at all.
struct SoundClip {
  std::string name;
  [[nodiscard]] bool empty() const { return name.empty(); }
  friend bool operator==(const SoundClip&, const SoundClip&) = default;
};

// Every clip name there is: "pop", "register", "crash", "fail", "complete", "coins", "cash".
[[nodiscard]] std::span<const std::string_view> KnownSoundClips();
[[nodiscard]] bool IsKnownSoundClip(std::string_view name);

template <>
struct CustomFieldTraits<SoundClip> {
  static const char* Name() { return "sound clip name"; }
  // Fails with `no sound clip named "x"; known: pop, register, ...`.
  static bool Parse(SoundClip& clip, std::string_view text, std::string& why);
};

}  // namespace platform
