#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/world.h"
#include "platform/draw/frame_image.h"
#include "platform/media/media_classes.h"
#include "platform/media/sound_clip.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_classes.h"
#include "tests/common/temp_dir.h"

namespace media_test {

using TempFolder = courier::testing::TempDir;

// A short plain tone under each clip name the media tests play: the game's own clips are the
// game's business.
inline void UseTestClips() {
  auto tone = [](int rate) {
    std::vector<float> samples(static_cast<size_t>(rate / 4));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.05f * i);
    return samples;
  };
  for (const char* name : {"pop", "register", "cash", "coins", "crash"}) {
    platform::SoundClipSet::Global().Add({name, tone});
  }
}

// A World with fixture scene tests/scenes/<relative> loaded; problems of the file fail the test.
class SceneWorld {
 public:
  explicit SceneWorld(const std::string& relative) {
    platform::RegisterSceneClasses(platform::Registry::Global());
    platform::RegisterMediaClasses(platform::Registry::Global());
    UseTestClips();
    const std::filesystem::path scenes = std::filesystem::path(COURIER_SOURCE_DIR) / "tests/scenes";
    content_ = platform::Content::FromScenes({scenes / relative}, scenes / "templates");
    for (const auto& p : content_->CheckAll()) ADD_FAILURE() << p.ToString();
    world_.SetSceneHost(content_.get());
    world_.LoadSceneNow(0);
  }
  platform::World& world() { return world_; }
  platform::Object& At(const std::string& path) {
    platform::Object* o = world_.FindByPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }

 private:
  std::unique_ptr<platform::Content> content_;
  platform::World world_;  // after the content: objects go before the templates they came from
};

// A region of an image in fractions of its size: x0, y0 (top) to x1, y1.
struct Region {
  float x0, y0, x1, y1;
};

inline void ForEach(const platform::FrameImage& image, Region r,
                    const std::function<void(glm::vec3)>& f) {
  const int x0 = static_cast<int>(r.x0 * image.width), x1 = static_cast<int>(r.x1 * image.width);
  const int y0 = static_cast<int>(r.y0 * image.height), y1 = static_cast<int>(r.y1 * image.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) f(image.At(x, y));
  }
}

inline glm::vec3 Mean(const platform::FrameImage& image, Region r) {
  glm::vec3 sum(0.0f);
  int n = 0;
  ForEach(image, r, [&](glm::vec3 c) {
    sum += c;
    ++n;
  });
  return n ? sum / static_cast<float>(n) : sum;
}

inline float Fraction(const platform::FrameImage& image, Region r,
                      const std::function<bool(glm::vec3)>& test) {
  int hits = 0, n = 0;
  ForEach(image, r, [&](glm::vec3 c) {
    hits += test(c) ? 1 : 0;
    ++n;
  });
  return n ? static_cast<float>(hits) / static_cast<float>(n) : 0.0f;
}

inline float LumaStdDev(const platform::FrameImage& image) {
  double sum = 0, sq = 0;
  int n = 0;
  ForEach(image, {0, 0, 1, 1}, [&](glm::vec3 c) {
    const double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    sum += l;
    sq += l * l;
    ++n;
  });
  const double mean = sum / n;
  return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
}

// Width and height from a PNG file's header, or 0, 0.
inline std::pair<int, int> PngSize(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.string().c_str(), "rb");
  if (!f) return {0, 0};
  unsigned char h[24] = {};
  const size_t got = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  if (got != sizeof h || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be(16), be(20)};
}

}  // namespace media_test
