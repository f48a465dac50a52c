// The reference level drawn offscreen, judged by pixel statistics rather than exact images.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "game/run/vehicle.h"
#include "platform/device/offscreen_renderer.h"
#include "platform/media/camera.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/image.h"
#include "platform/media/sky.h"
#include "tests/common/game_fixture.h"

namespace courier {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

float Distance(glm::vec3 a, glm::vec3 b) {
  return glm::length(a - b);
}

// The share of pixels of `region` (x0, y0, x1, y1; rows from the top) whose colour changed by
// more than a little between two frames.
float ChangedShare(const platform::FrameImage& a, const platform::FrameImage& b, int x0, int y0,
                   int x1, int y1) {
  int changed = 0, total = 0;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      changed += Distance(a.At(x, y), b.At(x, y)) > 0.08f ? 1 : 0;
      ++total;
    }
  }
  return total ? static_cast<float>(changed) / static_cast<float>(total) : 0.0f;
}

glm::ivec2 PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  return {be32(16), be32(20)};  // the IHDR chunk's width and height
}

class ReferenceLevelRender : public ::testing::Test {
 protected:
  void SetUp() override {
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    game.Load(1);
  }
  // Drawing starts here, so a test may play part of the level undrawn first.
  void StartDrawing() {
    platform::OffscreenOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.folder = folder;
    recorder = platform::AttachOffscreenRenderer(game.world(), o);
    ASSERT_NE(recorder, nullptr) << "no offscreen OpenGL ES 3.0 context";
    game.Step();
  }
  platform::FrameImage RedrawWith(platform::Object& hidden) {
    hidden.SetActive(false);
    recorder->Redraw();
    platform::FrameImage image = recorder->ReadFrame();
    hidden.SetActive(true);
    recorder->Redraw();
    return image;
  }

  testing::GameFixture game;
  std::filesystem::path folder = game.storeFile().parent_path() / "render";
  std::unique_ptr<platform::FrameRecorder> recorder;
};

TEST_F(ReferenceLevelRender, FirstFrameShowsSkyRoadAndTheVehicleWhereTheCameraLooks) {
  StartDrawing();
  const platform::FrameImage frame = recorder->ReadFrame();
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);

  // Not blank: the frame has real contrast.
  double sum = 0, sumSq = 0;
  for (int y = 0; y < frame.height; y += 4) {
    for (int x = 0; x < frame.width; x += 4) {
      const float l = glm::dot(frame.At(x, y), glm::vec3(0.3f, 0.59f, 0.11f));
      sum += l;
      sumSq += l * l;
    }
  }
  const double n = (frame.width / 4) * (frame.height / 4);
  EXPECT_GT(std::sqrt(sumSq / n - (sum / n) * (sum / n)), 0.08);

  // Sky: pixels of the top tenth lie on the gradient between the sky's horizon and top colours.
  const platform::Sky* sky = nullptr;
  for (const auto& o : game.world().objects()) {
    if (o && !sky) sky = o->Get<platform::Sky>();
  }
  ASSERT_NE(sky, nullptr);
  int skyPixels = 0;
  for (int y = 0; y < kHeight / 10; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::vec3 c = frame.At(x, y);
      float best = 1e9f;
      for (float t = 0; t <= 1.0f; t += 0.05f) {
        best = std::min(best, Distance(c, glm::mix(sky->horizon, sky->top, t)));
      }
      skyPixels += best < 0.06f ? 1 : 0;
    }
  }
  EXPECT_GT(skyPixels, 100);

  // The vehicle: where the camera projects it, the picture changes when it is hidden.
  platform::Object& vehicle = game::Vehicle::instance->object();
  const platform::Camera* camera = platform::FindActiveCamera(game.world());
  ASSERT_NE(camera, nullptr);
  const glm::vec4 clip = camera->ProjectionMatrix(static_cast<float>(kWidth) / kHeight) *
                         camera->ViewMatrix() * glm::vec4(vehicle.node().position(), 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const int px = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
  const int py = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
  ASSERT_TRUE(px > 0 && px < kWidth && py > kHeight / 4 && py < kHeight) << px << "," << py;
  const platform::FrameImage noVehicle = RedrawWith(vehicle);
  EXPECT_GT(ChangedShare(frame, noVehicle, px - 40, py - 40, px + 40, py + 40), 0.5f);

  // The road: below the vehicle the picture changes when the road pieces are hidden.
  platform::Object* road = game.world().FindByPath("Roads");
  ASSERT_NE(road, nullptr) << "the level's road pieces sit under one object";
  const platform::FrameImage noRoad = RedrawWith(*road);
  EXPECT_GT(ChangedShare(frame, noRoad, px - 150, kHeight - 60, px + 150, kHeight), 0.5f);
}

TEST_F(ReferenceLevelRender, CompletePanelIsVisibleAfterTheRunEnds) {
  Autoplay driver(game.world());
  const platform::Hook driving =
      game.world().AddSystem(platform::Stage::Input, [&](platform::World&) { driver.Decide(); });
  for (int i = 0; i < 60 * 120 && game.LogCount("Level Success") == 0; ++i) game.Step();
  ASSERT_EQ(game.LogCount("Level Success"), 1);
  StartDrawing();
  const platform::FrameImage frame = recorder->ReadFrame();
  platform::Object& card = game.At("HUD/CompletePanel/Card");
  const platform::CanvasRect rect = platform::LayOutObject(card, {kWidth, kHeight});
  const glm::vec3 colour = card.Get<platform::Image>()->color;
  // A point just inside the card's left edge, halfway up, where no label or button sits.
  const int x = static_cast<int>(rect.min.x + 6);
  const int y = static_cast<int>(kHeight - rect.center().y);
  EXPECT_LT(Distance(frame.At(x, y), colour), 0.05f) << "the card's own colour";
}

TEST_F(ReferenceLevelRender, CaptureAtMultiplierFiveIsFiveTimesTheSize) {
  StartDrawing();
  recorder->Capture("big.png", 5);
  recorder->Capture("small.png", 1);
  EXPECT_EQ(PngSize(folder / "small.png"), glm::ivec2(kWidth, kHeight));
  EXPECT_EQ(PngSize(folder / "big.png"), glm::ivec2(5 * kWidth, 5 * kHeight));
}

TEST_F(ReferenceLevelRender, HotkeysSaveNamedScreenshotsAtOneAndFiveTimesTheScreen) {
  StartDrawing();
  game.PressKey(platform::Key::G);
  game.PressKey(platform::Key::H);
  game.Step();
  EXPECT_EQ(PngSize(folder / "Courier_ScreenShot-540X960-0.png"), glm::ivec2(kWidth, kHeight));
  EXPECT_EQ(PngSize(folder / "Courier_HIGH_ScreenShot-540X960-1.png"),
            glm::ivec2(5 * kWidth, 5 * kHeight));
  EXPECT_EQ(game.store().GetInt("number", 0), 2);
}

}  // namespace
}  // namespace courier
