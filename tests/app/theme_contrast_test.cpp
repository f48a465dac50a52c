// How well a car stands out against the road in each theme, judged on rendered frames.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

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

// The built-in driver plays the level until a car crossing the road ahead is close and in view;
// then the frame is drawn with and without that car, and the pixels it covers are compared
// with what they show once it is gone: the road (and the walks) behind it.
Contrast CarAgainstRoad(int level) {
  testing::GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  Autoplay driver(game.world());
  const platform::Hook driving =
      game.world().AddSystem(platform::Stage::Input, [&](platform::World&) { driver.Decide(); });
  game.Load(level);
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
  platform::OffscreenOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.folder = game.storeFile().parent_path() / "render";
  auto recorder = platform::AttachOffscreenRenderer(game.world(), o);
  EXPECT_NE(recorder, nullptr) << "no offscreen OpenGL ES 3.0 context";
  if (!recorder) return {};
  recorder->Redraw();
  const platform::FrameImage with = recorder->ReadFrame();
  // COURIER_CONTRAST_FRAMES=DIR keeps the judged frames, to look at.
  if (const char* dir = std::getenv("COURIER_CONTRAST_FRAMES")) {
    platform::WritePng(std::filesystem::path(dir) / ("level" + std::to_string(level) + ".png"),
                       with);
  }
  shown->SetActive(false);
  recorder->Redraw();
  const platform::FrameImage without = recorder->ReadFrame();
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

}  // namespace
}  // namespace courier
