#include "platform/device/sdl_audio.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/core/errors.h"

namespace platform {
namespace {

// Frames mixed per callback. A page mixes on its main thread, between its frames: a larger
// chunk there halves the callbacks for 23 ms more delay, and leaves a slow phone more room
// before a chunk comes late.
#ifdef __EMSCRIPTEN__
constexpr int kChunkFrames = 2048;
#else
constexpr int kChunkFrames = 1024;
#endif

constexpr int kVoices = 16;
constexpr int kLoopVoice = 0;  // reserved: one-shots never take it

#ifndef __EMSCRIPTEN__
// Without a sound card, ALSA writes a screen of its own errors while SDL probes it. Its error
// handler is set through the already-installed library, found at run time so the build needs no
// ALSA headers; where the library is absent nothing is to be silenced.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  // A static initialiser runs once per process, so a second SdlAudio does not repeat the lookup.
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(IgnoreAlsaError);
    }
    return true;  // kept loaded: the handler must outlive SDL's use of the library
  }();
  (void)done;
}
#else
// A browser's audio has no ALSA underneath.
void SilenceAlsa() {}
#endif

// Converts mono float samples to the device's own format, rate and channels.
std::vector<uint8_t> ToDevice(const std::vector<float>& mono, int rate, Uint16 format,
                              int channels) {
  // The clip is already synthesised at the device's rate, so both rates are equal and only sample
  // format and channel count change.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format, static_cast<Uint8>(channels), rate) <
      0) {
    return {};
  }
  const size_t bytes = mono.size() * sizeof(float);
  // SDL converts in place, so the buffer must hold the largest intermediate size, len times
  // len_mult, not just the input.
  std::vector<uint8_t> buffer(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::copy_n(reinterpret_cast<const uint8_t*>(mono.data()), bytes, buffer.data());
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return {};
  // SDL sets len_cvt only when it converts. For example, 100 mono floats are 400 bytes, and as
  // 16-bit stereo again 100 * 2 * 2 = 400.
  buffer.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return buffer;
}

}  // namespace

// The two flags are separate because the mixer can fail to open after the subsystem has started;
// the destructor undoes just the steps that succeeded.
struct SdlAudio::Impl {
  bool open = false;
  bool subsystem = false;
  std::map<std::string, std::vector<uint8_t>, std::less<>> samples;  // owned: chunks point in
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportErrorF("audio: no sound device (%s); the game runs silent", SDL_GetError());
    return;
  }
  impl_->subsystem = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    ReportErrorF("audio: no sound device (%s); the game runs silent", Mix_GetError());
    return;
  }
  impl_->open = true;
  Mix_AllocateChannels(kVoices);
  Mix_ReserveChannels(kLoopVoice + 1);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  for (const SoundClipDef& clip : SoundClipSet::Global().clips()) {
    const std::string& name = clip.name;
    std::vector<uint8_t> data = ToDevice(clip.synthesise(rate), rate, format, channels);
    if (data.empty()) {
      ReportErrorF("audio: the clip \"%s\" cannot be converted for this device", name.c_str());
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
    // Playback stops first, then the chunks go while the mixer is still open. The sample bytes
    // outlive both, as they are released with impl_ after this body.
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
  // With all 15 one-shot voices busy this returns -1 and the new sound is dropped; none is cut
  // off.
  const int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) {
    // Volume belongs to the voice and would carry over from its last sound, so each play sets it:
    // 0.5 becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
}

void SdlAudio::SetLoop(const SoundClip& clip, float volume) {
  const float v = clip.empty() ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  // The same clip name changes only the volume, so repeated calls do not restart the loop. The
  // wish is stored before the early return, for SetMuted to pick up later.
  const bool same = clip.name == loop_;
  loop_ = clip.name;
  loopVolume_ = v;
  if (!impl_->open || muted_) return;
  if (!same) {
    Mix_HaltChannel(kLoopVoice);
    StartLoop();
  }
  Mix_Volume(kLoopVoice, static_cast<int>(v * MIX_MAX_VOLUME));
}

// Callers must have checked that the device is open and not muted. An unknown or empty name leaves
// the voice as it is.
void SdlAudio::StartLoop() {
  auto it = impl_->chunks.find(loop_);
  if (loop_.empty() || it == impl_->chunks.end()) return;
  Mix_PlayChannel(kLoopVoice, it->second, -1);
  Mix_Volume(kLoopVoice, static_cast<int>(loopVolume_ * MIX_MAX_VOLUME));
}

void SdlAudio::SetMuted(bool muted) {
  const bool was = muted_;
  muted_ = muted;
  if (!impl_->open) return;
  if (muted) Mix_HaltChannel(-1);
  // Only a change from muted to unmuted starts the loop, from its beginning; one-shots cut off by
  // muting do not come back.
  if (was && !muted) StartLoop();
}

bool SdlAudio::hasDevice() const {
  return impl_->open;
}

int SdlAudio::playing() const {
  // The count includes the loop's voice.
  return impl_->open ? Mix_Playing(-1) : 0;
}

}  // namespace platform
