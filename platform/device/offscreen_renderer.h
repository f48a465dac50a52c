#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/hook.h"
#include "platform/draw/frame_image.h"
#include "platform/media/render_stats.h"
#include "platform/media/screen.h"

namespace platform {

class World;

struct OffscreenOptions {
  int width = 540;   // pixels
  int height = 960;  // pixels
  // Where saved frames and captures go; created when the first file is written. Empty: the
  // current folder.
  std::filesystem::path folder;
  // Saves the frame as folder/frame-000123.png (World::frameCount, six digits) whenever the
  // frame count is a multiple of this; 0 saves no frames.
  int frameEvery = 0;
  // Becomes the World's Screen service, so captures write real PNG files into `folder`; the
  // previous Screen is found again when the recorder goes.
  bool provideScreen = true;
};

// Draws the World into a framebuffer of its own at every World::Step (at Stage::Draw), through
// SDL's offscreen video driver (EGL on Mesa; no display, no window). It owns its GL context;
// drawing and capturing need the World, but it may be destroyed after it; once it is destroyed
// the World stops being drawn. A Step returns while its frame is still being drawn, once the
// frame before it is done, so the game's next step overlaps the drawing.
class FrameRecorder : public Screen {
 public:
  ~FrameRecorder() override;

  [[nodiscard]] int width() const override;
  [[nodiscard]] int height() const override;
  // Draws the current state again at multiplier × the frame size into folder/fileName.
  void Capture(const std::string& fileName, int multiplier) override;

  // The frame drawn last (by a Step or Redraw), top row first.
  [[nodiscard]] FrameImage ReadFrame() const;
  // Draws the World's current state now, without stepping it.
  void Redraw();
  [[nodiscard]] const RenderStats& stats() const;
  [[nodiscard]] uint64_t framesDrawn() const;
  [[nodiscard]] int framesSaved() const;
  // Blocks until the GPU has finished every frame drawn so far (for timing).
  void Finish() const;

  struct Impl;

 private:
  friend std::unique_ptr<FrameRecorder> AttachOffscreenRenderer(World&, const OffscreenOptions&);
  explicit FrameRecorder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  Hook drawStage_;
  Hook screen_;
};

// Starts drawing `world` offscreen. Null, reported once, when no GLES 3.0 context can be
// made (the caller carries on without frames).
[[nodiscard]] std::unique_ptr<FrameRecorder> AttachOffscreenRenderer(
    World& world, const OffscreenOptions& options);

}  // namespace platform
