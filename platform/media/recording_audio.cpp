/*
 * Records sound requests in place of playing them. Each play goes into a bounded queue and a
 * per-name count, so after 1025 plays of one clip the queue holds 1024 and the count says 1025.
 * The loop and the mute state are kept apart from these and survive Clear.
 */
#include "platform/media/recording_audio.h"

#include <algorithm>

#include "platform/core/world.h"

namespace platform {

void RecordingAudio::Play(const SoundClip& clip, float volume) {
  if (clip.empty()) return;
  if (played_.size() == kKept) played_.pop_front();
  // Without a world the frame is 0; the clamped volume is stored even when muted.
  played_.push_back(
      {world_ ? world_->frameCount() : 0, clip.name, std::clamp(volume, 0.0f, 1.0f), muted_});
  auto it = counts_.find(clip.name);
  if (it == counts_.end()) it = counts_.emplace(clip.name, 0).first;
  ++it->second;
}

void RecordingAudio::SetLoop(const SoundClip& clip, float volume) {
  loop_ = clip.name;
  loopVolume_ = clip.empty() ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

int RecordingAudio::CountOf(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

void RecordingAudio::Clear() {
  played_.clear();
  counts_.clear();
}

}  // namespace platform
