// How well a car stands out against the road in each theme, and whether the houses' windows are
// lit, judged on rendered frames.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/autoplay.h"
#include "game/control/traffic.h"
#include "platform/device/offscreen_renderer.h"
#include "platform/draw/frame_image.h"
#include "tests/common/game_fixture.h"

namespace courier {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Contrast {
  float colour = 0.0f;  // mean RGB distance between the car's pixels and the road behind them
  int pixels = 0;       // how many pixels the car covers
};

// The game on its own content with the built-in driver at the wheel, a level loaded.
class DrivenLevel {
 public:
  explicit DrivenLevel(int level) {
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    driver_ = std::make_unique<Autoplay>(game.world());
    driving_ = game.world().AddSystem(platform::Stage::Input,
                                      [this](platform::World&) { driver_->Decide(); });
    game.Load(level);
  }
  testing::GameFixture game;

 private:
  std::unique_ptr<Autoplay> driver_;
  platform::Hook driving_;
};

struct TwoFrames {
  platform::FrameImage with;
  platform::FrameImage without;
};

// The game's frame as it is, then once `hide` has hidden what is judged, so that the pixels
// that change are its own and the second frame shows what lies behind it.
// COURIER_CONTRAST_FRAMES=DIR keeps the first frame as DIR/NAME.png, to look at.
std::optional<TwoFrames> DrawnWithAndWithout(testing::GameFixture& game, const std::string& name,
                                             const std::function<void()>& hide) {
  platform::OffscreenOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.folder = game.storeFile().parent_path() / "render";
  auto recorder = platform::AttachOffscreenRenderer(game.world(), o);
  EXPECT_NE(recorder, nullptr) << "no offscreen OpenGL ES 3.0 context";
  if (!recorder) return std::nullopt;
  TwoFrames frames;
  recorder->Redraw();
  frames.with = recorder->ReadFrame();
  if (const char* dir = std::getenv("COURIER_CONTRAST_FRAMES")) {
    platform::WritePng(std::filesystem::path(dir) / (name + ".png"), frames.with);
  }
  hide();
  recorder->Redraw();
  frames.without = recorder->ReadFrame();
  return frames;
}

// The built-in driver plays the level until a car crossing the road ahead is close and in view;
// then the frame is drawn with and without that car, and the pixels it covers are compared
// with what they show once it is gone: the road (and the walks) behind it.
Contrast CarAgainstRoad(int level) {
  DrivenLevel driven(level);
  testing::GameFixture& game = driven.game;
  game.Step();
  const game::Traffic traffic = game::Traffic::Of(game.world());
  platform::Object* shown = nullptr;
  for (int frame = 0; frame < 60 * 60 && !shown; ++frame) {
    game.Step();
    const float at = traffic.rig().distance();
    const glm::vec3 eye = traffic.rig().PointAt(at);
    for (const game::Traffic::Car& car : traffic.cars()) {
      const float d = car.follower->distance();
      const glm::vec3 p = car.follower->PointAt(d);
      const glm::vec2 near = car.nearRoute[static_cast<size_t>(d / game::Traffic::kSample)];
      if (near.y < 2.0f && glm::length(p - eye) < 22.0f &&
          traffic.InView(car, d, traffic.ViewProjectionAt(at))) {
        shown = &car.follower->object();
      }
    }
  }
  EXPECT_NE(shown, nullptr) << "level " << level << ": no car came close on the road";
  if (!shown) return {};
  const std::optional<TwoFrames> frames =
      DrawnWithAndWithout(game, "level" + std::to_string(level), [&] { shown->SetActive(false); });
  if (!frames) return {};
  const platform::FrameImage& with = frames->with;
  const platform::FrameImage& without = frames->without;
  Contrast c;
  double sum = 0.0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float d = glm::length(with.At(x, y) - without.At(x, y));
      if (d < 0.02f) continue;
      sum += d;
      ++c.pixels;
    }
  }
  c.colour = c.pixels ? static_cast<float>(sum / c.pixels) : 0.0f;
  return c;
}

// Every theme shows its cars against the road at least as distinctly as the suburb does.
TEST(ThemeContrast, CarsStandOutFromTheRoadInEveryThemeAsInTheSuburb) {
  const std::map<std::string, int> themes = {
      {"suburb", 1}, {"seaside", 3}, {"downtown", 5}, {"evening", 7}};
  std::map<std::string, Contrast> found;
  for (const auto& [theme, level] : themes) {
    found[theme] = CarAgainstRoad(level);
    std::printf("%-8s (level %d): car against road %.3f over %d pixels\n", theme.c_str(), level,
                found[theme].colour, found[theme].pixels);
    EXPECT_GT(found[theme].pixels, 200) << theme;
  }
  for (const auto& [theme, c] : found) {
    EXPECT_GE(c.colour, found["suburb"].colour) << theme << " shows its cars less distinctly";
  }
}

// The windows of the houses in a frame of the level, against the walls they stand on.
struct WindowLight {
  int pixels = 0;  // pixels where a window (or its lit pane) shows
  int lit = 0;     // of those, how many are clearly brighter than the wall behind them
};

float Brightness(glm::vec3 c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Every window of the houses and shop fronts, with the panes lit over them, found by name in the
// scenery.
std::vector<platform::Object*> HouseWindows(platform::World& world) {
  std::vector<platform::Object*> found;
  std::function<void(platform::Object&)> walk = [&](platform::Object& o) {
    for (const char* name : {"Window", "Front", "LitWindow", "LitFront"}) {
      if (o.name().starts_with(name)) found.push_back(&o);
    }
    for (const platform::Node* c : o.node().children()) walk(c->object());
  };
  for (platform::Object* root : world.roots()) {
    if (root->name() == "Scenery") walk(*root);
  }
  return found;
}

// The level a little way into the drive, drawn as it is and with every window hidden, so that
// the pixels that change are the windows' and what they show once hidden is the wall.
WindowLight WindowsAgainstWalls(int level) {
  DrivenLevel driven(level);
  testing::GameFixture& game = driven.game;
  game.Step(300);
  const std::vector<platform::Object*> windows = HouseWindows(game.world());
  EXPECT_FALSE(windows.empty()) << "level " << level << " has no house windows";
  const std::optional<TwoFrames> frames =
      DrawnWithAndWithout(game, "windows" + std::to_string(level), [&] {
        for (platform::Object* w : windows) w->SetActive(false);
      });
  if (!frames) return {};
  const platform::FrameImage& with = frames->with;
  const platform::FrameImage& without = frames->without;
  WindowLight light;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::vec3 window = with.At(x, y);
      const glm::vec3 wall = without.At(x, y);
      if (glm::length(window - wall) < 0.02f) continue;
      ++light.pixels;
      if (Brightness(window) > Brightness(wall) + 0.1f) ++light.lit;
    }
  }
  return light;
}

// In the evening the houses' windows glow against their walls; by day they are plain glass.
TEST(ThemeContrast, HouseWindowsAreLitInTheEveningOnly) {
  const struct {
    const char* theme;
    int level;
    bool lit;
  } cases[] = {
      {"suburb", 1, false}, {"seaside", 3, false}, {"evening", 7, true}, {"evening", 12, true}};
  for (const auto& c : cases) {
    const WindowLight light = WindowsAgainstWalls(c.level);
    const float share = light.pixels ? static_cast<float>(light.lit) / light.pixels : 0.0f;
    std::printf("%-8s (level %d): %d window pixels, %.0f%% lit\n", c.theme, c.level, light.pixels,
                100.0f * share);
    EXPECT_GT(light.pixels, 300) << c.theme << " (level " << c.level << "): no windows in view";
    if (c.lit) {
      EXPECT_GE(share, 0.5f) << c.theme << " (level " << c.level << "): windows not lit";
    } else {
      EXPECT_LE(share, 0.05f) << c.theme << " (level " << c.level << "): windows lit by day";
    }
  }
}

}  // namespace
}  // namespace courier
