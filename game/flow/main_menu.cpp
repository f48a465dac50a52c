#include "game/flow/main_menu.h"

#include "platform/core/world.h"
#include "platform/store/store.h"

namespace game {

namespace {
int32_t RandomLevelIndex(platform::World& world);
}  // namespace

platform::ClassDef MainMenu::Describe() {
  return platform::Describe<MainMenu>("MainMenu",
                                      "The loader: on its first frame opens the level saved under "
                                      "\"level\", or a random one once the last level is reached.");
}

void MainMenu::OnStart() {
  platform::Store& store = world().Get<platform::Store>();
  const int32_t level = store.GetInt("level", 1);
  if (level < world().sceneCount() - 1) {
    world().RequestSceneLoad(store.GetInt("level", 1));
  } else {
    world().RequestSceneLoad(RandomLevelIndex(world()));
  }
}

namespace {

// 0 .. N-2: the loader may come up (it then draws again); the last level never does.
int32_t RandomLevelIndex(platform::World& world) {
  return world.random().Range(0, world.sceneCount() - 1);
}

}  // namespace

}  // namespace game
