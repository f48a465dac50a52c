#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/media/media_classes.h"
#include "platform/media/sound_clip.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_classes.h"

namespace media_test {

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

}  // namespace media_test
