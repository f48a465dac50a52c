#include "platform/media/sound_clip.h"

#include <algorithm>

namespace platform {
namespace {
constexpr std::string_view kClips[] = {"pop",      "register", "crash", "fail",
                                       "complete", "coins",    "cash"};
}

std::span<const std::string_view> KnownSoundClips() {
  return kClips;
}

bool IsKnownSoundClip(std::string_view name) {
  return std::find(std::begin(kClips), std::end(kClips), name) != std::end(kClips);
}

bool CustomFieldTraits<SoundClip>::Parse(SoundClip& clip, std::string_view text, std::string& why) {
  if (!text.empty() && !IsKnownSoundClip(text)) {
    why = "no sound clip named \"" + std::string(text) + "\"; known: ";
    for (size_t i = 0; i < std::size(kClips); ++i) why += (i ? ", " : "") + std::string(kClips[i]);
    return false;
  }
  clip.name = std::string(text);
  return true;
}

}  // namespace platform
