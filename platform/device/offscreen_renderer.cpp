/*
 * Hooks a World's Draw stage so that each step renders it into an offscreen framebuffer, and
 * writes chosen frames as PNG files. AttachOffscreenRenderer builds the context, renderer and
 * target in that order, then registers the hook; a failure on the way returns null with nothing
 * attached. Stage draws and Redraw share one Draw path, and the GL work here first makes the
 * shared context current.
 */
#include "platform/device/offscreen_renderer.h"

#include <cstdio>

#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "platform/device/gl_capture.h"
#include "platform/device/gl_context.h"
#include "platform/device/gl_frame_pacer.h"
#include "platform/device/gl_renderer.h"
#include "platform/device/gl_target.h"

namespace platform {

struct FrameRecorder::Impl {
  World* world = nullptr;
  OffscreenOptions options;
  GlContext* context = nullptr;  // the process's offscreen context, shared by every recorder
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<GlTarget> target;
  GlFramePacer pacer;
  uint64_t drawn = 0;
  int saved = 0;
  // Set by the first failed save and not cleared again, so a full disk costs one report rather
  // than one per frame.
  bool saveFailed = false;

  void Draw() {
    context->MakeCurrent();
    renderer->Render(*world, target->pixels(), target->framebuffer());
    // Comes after Render so that the pacer counts this frame's GL commands; Finish drains the same
    // pacer.
    pacer.FrameDrawn();
    ++drawn;
  }

  void OnDrawStage() {
    Draw();
    const uint64_t frame = world->frameCount();
    // Testing for zero or less first avoids a modulo by zero. With frameEvery 10, frames 10 and 20
    // are saved and 11 to 19 only drawn.
    if (options.frameEvery <= 0 || frame % static_cast<uint64_t>(options.frameEvery) != 0) return;
    if (saveFailed) return;  // said once; the run goes on without frames
    std::error_code error;
    if (!options.folder.empty()) std::filesystem::create_directories(options.folder, error);
    // The longest name fits: 6 characters of prefix, up to 20 digits, 4 of suffix and the
    // terminator make 31.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
    // A folder error skips reading the pixels back.
    if (error || !WritePng(options.folder / name, target->Read())) {
      ReportErrorF("render: frames cannot be saved in %s; no more frames are saved",
                   options.folder.string().c_str());
      saveFailed = true;
      return;
    }
    ++saved;
  }
};

std::unique_ptr<FrameRecorder> AttachOffscreenRenderer(World& world,
                                                       const OffscreenOptions& options) {
  auto impl = std::make_unique<FrameRecorder::Impl>();
  impl->world = &world;
  impl->options = options;
  const glm::ivec2 size(std::max(1, options.width), std::max(1, options.height));
  impl->context = GlContext::Acquire(GlContext::Kind::Offscreen, "courier offscreen", size);
  if (!impl->context) {
    ReportError("render: no offscreen GL context; nothing is drawn");
    return nullptr;
  }
  impl->renderer = std::make_unique<GlRenderer>(world);
  impl->target = std::make_unique<GlTarget>();
  if (!impl->renderer->ok() || !impl->target->Resize(size)) {
    ReportError("render: the offscreen renderer cannot start; nothing is drawn");
    return nullptr;
  }
  // Taken before the move: ownership changes hands but the Impl stays at its heap address, so the
  // system's reference holds.
  FrameRecorder::Impl& drawn = *impl;
  std::unique_ptr<FrameRecorder> recorder(new FrameRecorder(std::move(impl)));
  recorder->drawStage_ = world.AddSystem(Stage::Draw, [&drawn](World&) { drawn.OnDrawStage(); });
  if (options.provideScreen) recorder->screen_ = world.Provide<Screen>(recorder.get());
  return recorder;
}

FrameRecorder::FrameRecorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The hooks go first, so that no step can reach the Impl through its captured reference. The
// context is then made current because the members, destroyed after this body, delete their GL
// objects in it.
FrameRecorder::~FrameRecorder() {
  drawStage_.Reset();
  screen_.Reset();
  impl_->context->MakeCurrent();
}

int FrameRecorder::width() const {
  return impl_->target->pixels().x;
}
int FrameRecorder::height() const {
  return impl_->target->pixels().y;
}

void FrameRecorder::Capture(const std::string& fileName, int multiplier) {
  if (multiplier < 1) {
    ReportErrorF("screenshot: multiplier %d is below 1; using 1", multiplier);
    multiplier = 1;
  }
  // Other code may have made another context current since the last draw.
  impl_->context->MakeCurrent();
  CapturePng(*impl_->renderer, *impl_->world, impl_->target->pixels() * multiplier,
             impl_->options.folder, fileName);
}

FrameImage FrameRecorder::ReadFrame() const {
  impl_->context->MakeCurrent();
  return impl_->target->Read();
}

void FrameRecorder::Redraw() {
  impl_->Draw();
}
const RenderStats& FrameRecorder::stats() const {
  return impl_->renderer->stats();
}
uint64_t FrameRecorder::framesDrawn() const {
  return impl_->drawn;
}
int FrameRecorder::framesSaved() const {
  return impl_->saved;
}

void FrameRecorder::Finish() const {
  impl_->context->MakeCurrent();
  impl_->pacer.Drain();
}

}  // namespace platform
