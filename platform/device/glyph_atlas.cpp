/*
 * Renders glyphs on demand, trims them to their ink and packs them into one single-channel
 * texture, remembering each result by codepoint and bucket. The constructor starts a worker that
 * opens the font at every bucket size while the calling thread creates the texture. Wait joins
 * that worker and must come before any use of the opened fonts; it also turns a font failure into
 * one report and a texture of 0, which is what ok() tests. GL calls stay on the calling thread,
 * and a mutex guards opening and closing the fonts.
 */
#include "platform/device/glyph_atlas.h"

#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_thread.h>
#include <SDL2/SDL_ttf.h>

#include "platform/core/errors.h"
#include "platform/device/font_lookup.h"
#include "platform/device/gl.h"

namespace platform {
namespace {

// Font sizes, in ascending order because BucketFor takes the first one that is large enough.
// Elsewhere a bucket is an index into this array, not a size.
constexpr std::array<int, 4> kBuckets = {24, 48, 96, 160};
constexpr int kAtlasSize = 2048;
constexpr int kPadding = 1;  // keeps linear filtering from bleeding between neighbours

// The bucket fills the high 32 bits and the codepoint the low ones, so pairs cannot collide:
// bucket 1 with codepoint 65 gives 4294967361.
uint64_t Key(uint32_t codepoint, int bucket) {
  return (static_cast<uint64_t>(bucket) << 32) | codepoint;
}

// SDL_ttf shares one FreeType library, which must not start, stop, open or close faces on two
// threads at once.
std::mutex& FontLibraryMutex() {
  static std::mutex m;
  return m;
}

// The font looked up and opened at every bucket, or why not.
struct OpenedFont {
  // Kept apart from `error`, because a face may fail to open after TTF_Init succeeded, and
  // TTF_Quit is then still owed.
  bool ttfStarted = false;
  std::array<TTF_Font*, kBuckets.size()> fonts{};
  std::string error;
};

OpenedFont OpenFont(const std::filesystem::path& preferred) {
  OpenedFont out;
  const std::filesystem::path font = FindFont(preferred);
  if (font.empty()) {
    out.error =
        "text: no font found (install fonts-dejavu-core, or name one as \"font\" in the "
        "content's game.json); labels are not drawn";
    return out;
  }
  // Held until return, so starting the library and opening all the sizes form one step for other
  // threads.
  const std::lock_guard lock(FontLibraryMutex());
  if (TTF_Init() != 0) {
    out.error =
        std::string("text: SDL_ttf does not start (") + TTF_GetError() + "); labels are not drawn";
    return out;
  }
  out.ttfStarted = true;
  for (size_t b = 0; b < kBuckets.size(); ++b) {
    out.fonts[b] = TTF_OpenFont(font.string().c_str(), kBuckets[b]);
    if (!out.fonts[b]) {
      out.error = "text: cannot open the font " + font.string() + " (" + TTF_GetError() +
                  "); labels are not drawn";
      // Sizes opened before the failing one stay in `fonts`, and the atlas destructor closes them.
      return out;
    }
    TTF_SetFontHinting(out.fonts[b], TTF_HINTING_LIGHT);
  }
  return out;
}

}  // namespace

struct GlyphAtlas::Impl {
  // The font is looked up and opened on a worker while the renderer starts; it is waited for
  // when text is first needed. An SDL thread, since SDL keeps its error text per thread and
  // frees it only for its own.
  SDL_Thread* opening = nullptr;
  std::filesystem::path preferred;
  // Written by the worker, so it may be read only after Wait has joined it.
  OpenedFont opened;
  bool waited = false;
  GLuint texture = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;
  // Shelf packing: glyphs fill rows left to right; a new row starts under the tallest so far.
  int penX = 0, penY = 0, rowHeight = 0;
  bool fullReported = false;
  std::vector<uint8_t> scratch;

  void Wait();
  TTF_Font* Font(int bucket) {
    Wait();
    return opened.fonts[static_cast<size_t>(bucket)];
  }

  // Reserves w by h pixels and returns their top left corner in x and y, or false when they do not
  // fit. With penX at 2040, a glyph 20 wide needs 2061 pixels, so a new row starts; if the tallest
  // glyph in the old row was 30 high, penY moves down 31.
  bool Place(int w, int h, int& x, int& y) {
    if (penX + w + kPadding > kAtlasSize) {
      penX = 0;
      penY += rowHeight + kPadding;
      rowHeight = 0;
    }
    if (penY + h + kPadding > kAtlasSize || w + kPadding > kAtlasSize) return false;
    x = penX;
    y = penY;
    penX += w + kPadding;
    rowHeight = std::max(rowHeight, h);
    return true;
  }

  // Expects Wait to have run. A glyph the font lacks comes back with its default values; one that
  // has metrics but gets no pixels into the atlas keeps its advance, so the text after it still
  // moves on.
  Glyph Render(uint32_t codepoint, int bucket) {
    Glyph g;
    TTF_Font* font = opened.fonts[static_cast<size_t>(bucket)];
    int minx, maxx, miny, maxy, advance;
    if (!TTF_GlyphIsProvided32(font, codepoint) ||
        TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) {
      return g;
    }
    g.advance = static_cast<float>(advance);
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    // A known format puts alpha in byte 3 of each pixel on little-endian machines, and that byte
    // is the glyph's coverage, since it was rendered in plain white.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return g;
    // Trim to the inked pixels: most of a glyph's cell is empty.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        if (px[y * s->pitch + x * 4 + 3] == 0) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    int ax = 0, ay = 0;
    // x1 is still -1 when no pixel had ink, as with a space, and such a glyph takes no atlas room.
    if (x1 >= 0) {
      // Both bounds are inclusive, hence the + 1: ink from column 3 to column 9 is 7 wide.
      const int w = x1 - x0 + 1, h = y1 - y0 + 1;
      if (Place(w, h, ax, ay)) {
        scratch.resize(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            scratch[static_cast<size_t>(y * w + x)] = px[(y0 + y) * s->pitch + (x0 + x) * 4 + 3];
          }
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // The rows are w single bytes with no gaps; at GL's default alignment of 4, a glyph 7 wide
        // would be read as 8 bytes a row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch.data());
        const float inv = 1.0f / kAtlasSize;
        // Texture coordinates are fractions of the atlas, so ax = 512 gives 0.25. Rows are
        // uploaded top first, which makes uvMin the glyph's top left.
        g.uvMin = glm::vec2(ax, ay) * inv;
        g.uvMax = glm::vec2(ax + w, ay + h) * inv;
        // Trimming moved the corner, so the offset records where the ink began within the rendered
        // surface.
        g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        g.visible = true;
      } else if (!fullReported) {
        fullReported = true;
        ReportErrorF("text: the glyph atlas (%dx%d) is full; further new glyphs are not drawn",
                     kAtlasSize, kAtlasSize);
      }
    }
    SDL_FreeSurface(s);
    return g;
  }
};

GlyphAtlas::GlyphAtlas(const std::filesystem::path& font) : impl_(std::make_unique<Impl>()) {
  impl_->preferred = font;
  // The worker gets the address of the heap-allocated Impl, which stays put until the destructor,
  // and that waits for the worker first.
  impl_->opening = SDL_CreateThread(
      [](void* impl) {
        auto* i = static_cast<Impl*>(impl);
        i->opened = OpenFont(i->preferred);
        return 0;
      },
      "font", impl_.get());
  // With no thread to be had, the font is opened here, and Wait later finds nothing to join.
  if (!impl_->opening) impl_->opened = OpenFont(font);
  glGenTextures(1, &impl_->texture);
  glBindTexture(GL_TEXTURE_2D, impl_->texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, kAtlasSize, kAtlasSize);
  // Cleared by the GPU: padding between glyphs must read as empty.
  GLint previous = 0;
  // The caller's draw framebuffer is saved and bound again afterwards, so building an atlas does
  // not redirect its drawing.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, impl_->texture,
                         0);
  const GLfloat zero[4] = {0, 0, 0, 0};
  glClearBufferfv(GL_COLOR, 0, zero);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Does its work on the first call only, which keeps the report to one. It may delete the texture,
// so that call needs the GL context.
void GlyphAtlas::Impl::Wait() {
  if (waited) return;
  waited = true;
  if (opening) SDL_WaitThread(opening, nullptr);
  opening = nullptr;
  if (opened.error.empty()) return;
  ReportError(opened.error);
  glDeleteTextures(1, &texture);
  texture = 0;
}

GlyphAtlas::~GlyphAtlas() {
  // The worker writes into Impl, so it has to finish before anything is freed. The fonts must then
  // be closed before TTF_Quit shuts the library down.
  impl_->Wait();
  if (impl_->texture) glDeleteTextures(1, &impl_->texture);
  const std::lock_guard lock(FontLibraryMutex());
  for (TTF_Font* f : impl_->opened.fonts) {
    if (f) TTF_CloseFont(f);
  }
  if (impl_->opened.ttfStarted) TTF_Quit();
}

bool GlyphAtlas::ok() const {
  impl_->Wait();
  return impl_->texture != 0;
}

// Accepts a bucket down to 90% of the wanted size: 50 pixels asks for 45 and gets 48, while 54
// asks for 48.6 and gets 96. Beyond the largest, the 160 bucket is used and magnified.
int GlyphAtlas::BucketFor(float pixels) const {
  // A little magnification blurs less than a lot of minification shimmers.
  for (size_t b = 0; b < kBuckets.size(); ++b) {
    if (static_cast<float>(kBuckets[b]) >= pixels * 0.9f) return static_cast<int>(b);
  }
  return static_cast<int>(kBuckets.size()) - 1;
}

float GlyphAtlas::bucketPixels(int bucket) const {
  return static_cast<float>(kBuckets[static_cast<size_t>(bucket)]);
}

float GlyphAtlas::ascent(int bucket) const {
  return static_cast<float>(TTF_FontAscent(impl_->Font(bucket)));
}
float GlyphAtlas::height(int bucket) const {
  return static_cast<float>(TTF_FontHeight(impl_->Font(bucket)));
}
float GlyphAtlas::lineSkip(int bucket) const {
  return static_cast<float>(TTF_FontLineSkip(impl_->Font(bucket)));
}

// Failed and invisible glyphs are stored too, so they are not rendered again. References into an
// unordered_map survive later insertions, so a returned glyph stays valid while more are added. A
// new glyph with ink leaves the atlas bound to GL_TEXTURE_2D.
const Glyph& GlyphAtlas::Get(uint32_t codepoint, int bucket) {
  impl_->Wait();
  const uint64_t key = Key(codepoint, bucket);
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;
  return impl_->glyphs.emplace(key, impl_->Render(codepoint, bucket)).first->second;
}

float GlyphAtlas::Kerning(int bucket, uint32_t previous, uint32_t codepoint) const {
  return static_cast<float>(
      TTF_GetFontKerningSizeGlyphs32(impl_->Font(bucket), previous, codepoint));
}

// Does not wait for the worker, so the name returned before the first Wait can still be replaced
// by 0.
uint32_t GlyphAtlas::texture() const {
  return impl_->texture;
}
glm::vec2 GlyphAtlas::textureSize() const {
  return glm::vec2(kAtlasSize);
}

}  // namespace platform
