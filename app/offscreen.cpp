/*
 * Attaches an offscreen renderer to a runtime's world and returns a session that owns its frame
 * recorder. Attach reads the size from the runtime's screen once, so the screen must have its size
 * before the call. When no recorder can be made, it returns null with the reason in error.
 */
#include "app/offscreen.h"

#include "app/runtime.h"
#include "platform/device/offscreen_renderer.h"

namespace courier {
namespace {

// Callers hold only the base type; its virtual destructor lets the recorder go with the session.
class RecorderSession final : public OffscreenSession {
 public:
  explicit RecorderSession(std::unique_ptr<platform::FrameRecorder> r) : recorder_(std::move(r)) {}

 private:
  std::unique_ptr<platform::FrameRecorder> recorder_;
};

}  // namespace

std::unique_ptr<OffscreenSession> OffscreenSession::Attach(Runtime& runtime,
                                                           const std::filesystem::path& folder,
                                                           int frameEvery, std::string& error) {
  platform::OffscreenOptions o;
  o.width = runtime.screen().width();
  o.height = runtime.screen().height();
  o.folder = folder;
  o.frameEvery = frameEvery;
  auto recorder = platform::AttachOffscreenRenderer(runtime.world(), o);
  if (!recorder) {
    error = "--render " + folder.string() + ": no offscreen OpenGL ES 3.0 context could be made";
    return nullptr;
  }
  return std::make_unique<RecorderSession>(std::move(recorder));
}

}  // namespace courier
