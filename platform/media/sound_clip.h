#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace platform {

// A sound the game synthesises at start, named in scenes by a string. An empty name is no
// sound at all.
struct SoundClip {
  std::string name;
  [[nodiscard]] bool empty() const { return name.empty(); }
  friend bool operator==(const SoundClip&, const SoundClip&) = default;
};

// One clip a game can play: its name and how its samples are made (mono, -1..1, at the given
// rate in Hz; the same rate gives the same samples).
struct SoundClipDef {
  std::string name;
  std::function<std::vector<float>(int sampleRate)> synthesise;
};

// The clips there are. The game adds its own at start; scenes may name only these, and the
// audio device makes each once when it opens.
class SoundClipSet {
 public:
  static SoundClipSet& Global();
  // False when the name is already there (adding a set twice changes nothing).
  bool Add(SoundClipDef def);
  [[nodiscard]] const SoundClipDef* Find(std::string_view name) const;
  [[nodiscard]] const std::vector<SoundClipDef>& clips() const { return clips_; }
  // "pop, register, ...": for messages.
  [[nodiscard]] std::string NameList() const;

 private:
  std::vector<SoundClipDef> clips_;
};

template <>
struct CustomFieldTraits<SoundClip> {
  static const char* Name() { return "sound clip name"; }
  // Fails with `no sound clip named "x"; known: pop, register, ...`.
  static bool Parse(SoundClip& clip, std::string_view text, std::string& why);
};

}  // namespace platform
