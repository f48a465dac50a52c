#include "game/flow/take_screen_shot.h"

#include "platform/core/world.h"
#include "platform/media/app_info.h"
#include "platform/media/screen.h"
#include "platform/motion/animator_culling.h"
#include "platform/store/store.h"

namespace game {

platform::ClassDef TakeScreenShot::Describe() {
  return platform::Describe<TakeScreenShot>(
             "TakeScreenShot", "Saves screenshots on G (screen size) and H (five times).")
      .Field("key", &TakeScreenShot::key, "Not read by any rule: the hotkeys stay G and H.");
}

// Reads unscaled input only, so the hotkeys keep working while the game is frozen.
void TakeScreenShot::OnUpdate() {
  const platform::Input& input = world().Get<platform::Input>();
  if (input.KeyPressed(platform::Key::G)) Capture("_ScreenShot-", 1);
  if (input.KeyPressed(platform::Key::H)) Capture("_HIGH_ScreenShot-", 5);
}

void TakeScreenShot::Capture(std::string_view namePart, int multiplier) {
  platform::Screen& screen = world().Get<platform::Screen>();
  platform::Store& store = world().Get<platform::Store>();
  resolution = std::to_string(screen.width()) + "X" + std::to_string(screen.height());
  const std::string fileName = world().Get<platform::AppInfo>().productName +
                               std::string(namePart) + resolution + "-" +
                               std::to_string(store.GetInt("number", 0)) + ".png";
  // Drawn now, in the middle of the frame: every waiting pose is written first.
  platform::BringPosesUpToDate(world());
  screen.Capture(fileName, multiplier);
  store.SetInt("number", store.GetInt("number", 0) + 1);
}

}  // namespace game
