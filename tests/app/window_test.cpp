// The game in a real window (on a virtual X display), played by synthetic pointer events.
#include <gtest/gtest.h>

#include "app/content_loading.h"
#include "app/runtime.h"
#include "game/flow/in_game_ui.h"
#include "game/run/vehicle.h"
#include "platform/device/run_windowed.h"
#include "platform/device/synthetic_events.h"
#include "platform/media/canvas_layout.h"
#include "platform/store/sqlite_store.h"
#include "tests/common/temp_dir.h"

namespace courier {
namespace {

constexpr glm::vec2 kWindow{540, 960};

// Where a button is in window pixels (origin top-left), from its place on the canvas.
glm::vec2 WindowPointOf(const platform::Object& button) {
  const platform::CanvasRect r = platform::LayOutObject(button, platform::CanvasSize(kWindow));
  const float scale = platform::CanvasScale(kWindow);
  return {r.center().x * scale, kWindow.y - r.center().y * scale};
}

TEST(Window, DriveUntilAParcelIsPickedUpThenRetryAfterTheCrashThenClose) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  RuntimeOptions options;
  options.storeFile = dir / "store.db";
  std::string error, notice;
  auto runtime = Runtime::Create(options, error, notice);
  ASSERT_NE(runtime, nullptr) << error;
  platform::Problems problems;
  runtime->UseContent(
      courier::OpenGameContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content", problems));
  ASSERT_TRUE(problems.empty());
  platform::World& world = runtime->world();
  world.LoadSceneNow(0);

  enum class Step { WaitForLevel, Driving, Crashed, Retried, Closing };
  Step step = Step::WaitForLevel;
  bool pickedUp = false;
  int frames = 0, waited = 0;
  platform::Object* failedPanel = nullptr;
  platform::WindowOptions wo;
  wo.settingsFile = dir / "settings.json";
  wo.screenshotDir = dir / "screenshots";
  wo.quitAfterSeconds = 120;  // a safety net only: the test closes the window itself
  wo.afterFrame = [&](platform::World& w) {
    ++frames;
    switch (step) {
      case Step::WaitForLevel:
        if (w.activeSceneIndex() == 1 && game::InGameUI::instance && ++waited > 5) {
          failedPanel = game::InGameUI::instance->levelFailedPanel.get();
          platform::PushPointerDown(kWindow * 0.5f);  // the middle of the road, not a button
          step = Step::Driving;
        }
        break;
      case Step::Driving:
        pickedUp |= game::Vehicle::instance && !game::Vehicle::instance->boxList.empty();
        if (failedPanel->activeInHierarchy()) {
          platform::PushPointerUp(kWindow * 0.5f);
          step = Step::Crashed;
        }
        break;
      case Step::Crashed: {
        const platform::Object* retry = w.FindByPath("HUD/FailedPanel/Card/RetryButton");
        const glm::vec2 at = WindowPointOf(*retry);
        platform::PushPointerDown(at);
        platform::PushPointerUp(at);
        step = Step::Retried;
        break;
      }
      case Step::Retried:
        if (w.timeScale() == 1.0f && game::InGameUI::instance &&
            !game::InGameUI::instance->levelFailedPanel->activeSelf()) {
          platform::PushQuit();
          step = Step::Closing;
        }
        break;
      case Step::Closing:
        break;
    }
  };
  EXPECT_EQ(platform::RunWindowed(world, wo), 0);
  EXPECT_TRUE(pickedUp) << "driving by pointer events picked up a parcel";
  EXPECT_EQ(step, Step::Closing) << "reached after " << frames << " frames";
  EXPECT_EQ(world.activeSceneIndex(), 1) << "retry reloaded the same level";

  // Everything written while the window was open is in the file.
  const auto written = runtime->store().All();
  runtime.reset();
  platform::OpenStoreResult reopened = platform::OpenStore(options.storeFile);
  ASSERT_NE(reopened.store, nullptr) << reopened.message;
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(reopened.store->All(), written);
  EXPECT_TRUE(reopened.store->HasKey("LevelClearedCount"));
}

}  // namespace
}  // namespace courier
