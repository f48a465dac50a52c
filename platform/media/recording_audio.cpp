#include "platform/media/recording_audio.h"

#include <algorithm>

#include "platform/core/world.h"

namespace platform {

void RecordingAudio::Play(const SoundClip& clip, float volume) {
  if (clip.empty()) return;
  played_.push_back(
      {world_ ? world_->frameCount() : 0, clip.name, std::clamp(volume, 0.0f, 1.0f), muted_});
}

void RecordingAudio::SetLoop(const SoundClip& clip, float volume) {
  loop_ = clip.name;
  loopVolume_ = clip.empty() ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

int RecordingAudio::CountOf(std::string_view clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(),
                                        [&](const PlayedSound& p) { return p.clip == clip; }));
}

}  // namespace platform
