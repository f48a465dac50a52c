/*
 * Holds the list of known sound clips and checks clip names in fields against it. Parse consults
 * the global set, so a clip must be added before a field naming it is parsed.
 */
#include "platform/media/sound_clip.h"

namespace platform {

SoundClipSet& SoundClipSet::Global() {
  static SoundClipSet set;
  return set;
}

bool SoundClipSet::Add(SoundClipDef def) {
  if (Find(def.name)) return false;
  // Growing the vector can move its elements, so a pointer from an earlier Find may not survive an
  // Add.
  clips_.push_back(std::move(def));
  return true;
}

const SoundClipDef* SoundClipSet::Find(std::string_view name) const {
  for (const auto& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::string SoundClipSet::NameList() const {
  std::string list;
  for (const auto& c : clips_) list += (list.empty() ? "" : ", ") + c.name;
  return list;
}

bool CustomFieldTraits<SoundClip>::Parse(SoundClip& clip, std::string_view text, std::string& why) {
  const SoundClipSet& set = SoundClipSet::Global();
  // Empty text passes as "no sound"; on failure `clip` keeps its old value.
  if (!text.empty() && !set.Find(text)) {
    why = "no sound clip named \"" + std::string(text) + "\"; known: " + set.NameList();
    return false;
  }
  clip.name = std::string(text);
  return true;
}

}  // namespace platform
