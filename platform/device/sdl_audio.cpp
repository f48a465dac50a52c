#include "platform/device/sdl_audio.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace platform {
namespace {

constexpr int kVoices = 16;

// Converts mono float samples to the device's own format, rate and channels.
std::vector<uint8_t> ToDevice(const std::vector<float>& mono, int rate, Uint16 format,
                              int channels) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format, static_cast<Uint8>(channels), rate) <
      0) {
    return {};
  }
  const size_t bytes = mono.size() * sizeof(float);
  std::vector<uint8_t> buffer(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::copy_n(reinterpret_cast<const uint8_t*>(mono.data()), bytes, buffer.data());
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return {};
  buffer.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return buffer;
}

}  // namespace

struct SdlAudio::Impl {
  bool open = false;
  bool subsystem = false;
  std::map<std::string, std::vector<uint8_t>, std::less<>> samples;  // owned: chunks point in
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", SDL_GetError());
    return;
  }
  impl_->subsystem = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", Mix_GetError());
    return;
  }
  impl_->open = true;
  Mix_AllocateChannels(kVoices);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  for (const SoundClipDef& clip : SoundClipSet::Global().clips()) {
    const std::string& name = clip.name;
    std::vector<uint8_t> data = ToDevice(clip.synthesise(rate), rate, format, channels);
    if (data.empty()) {
      std::fprintf(stderr, "audio: the clip \"%s\" cannot be converted for this device\n",
                   name.c_str());
      continue;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(data.data(), static_cast<Uint32>(data.size()));
    if (!chunk) continue;
    impl_->chunks.emplace(std::string(name), chunk);
    impl_->samples.emplace(std::string(name), std::move(data));
  }
}

SdlAudio::~SdlAudio() {
  if (impl_->open) {
    Mix_HaltChannel(-1);
    for (auto& [_, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(const SoundClip& clip, float volume) {
  if (!impl_->open || muted_ || clip.empty()) return;
  auto it = impl_->chunks.find(clip.name);
  if (it == impl_->chunks.end()) return;
  const int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) {
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
}

void SdlAudio::SetMuted(bool muted) {
  muted_ = muted;
  if (muted && impl_->open) Mix_HaltChannel(-1);
}

bool SdlAudio::hasDevice() const {
  return impl_->open;
}

int SdlAudio::playing() const {
  return impl_->open ? Mix_Playing(-1) : 0;
}

}  // namespace platform
