/*
 * Hands the registry one class definition for each behaviour listed here. Describe is static, so
 * the definitions are built without creating a behaviour or a scene object. A new behaviour needs
 * both its include and its own Add line, or this function leaves it out.
 */
#include "game/game_classes.h"

#include "game/control/cam_follower.h"
#include "game/control/cam_parent.h"
#include "game/control/character.h"
#include "game/control/enemy.h"
#include "game/control/game_manager.h"
#include "game/control/multiplicator.h"
#include "game/control/stack_framing.h"
#include "game/control/traffic_warning.h"
#include "game/economy/cash_add.h"
#include "game/economy/for_player_selecter.h"
#include "game/economy/game_data.h"
#include "game/economy/player_selection.h"
#include "game/economy/player_spawner.h"
#include "game/economy/shop_buy_coins.h"
#include "game/economy/shopmanager.h"
#include "game/economy/ui_manager_new.h"
#include "game/flow/in_game_ui.h"
#include "game/flow/level_reward.h"
#include "game/flow/main_menu.h"
#include "game/flow/pause_menu.h"
#include "game/flow/player_selected.h"
#include "game/flow/sound_manager.h"
#include "game/flow/take_screen_shot.h"
#include "game/run/crash_impact.h"
#include "game/run/step.h"
#include "game/run/stock.h"
#include "game/run/vehicle.h"

namespace game {

void RegisterGameClasses(platform::Registry& registry) {
  // Each definition is passed straight to Add, and no line uses the result of another.
  registry.Add(Stock::Describe());
  registry.Add(Vehicle::Describe());
  registry.Add(Step::Describe());
  registry.Add(Character::Describe());
  registry.Add(GameManager::Describe());
  registry.Add(Enemy::Describe());
  registry.Add(Multiplicator::Describe());
  registry.Add(CamParent::Describe());
  registry.Add(CamFollower::Describe());
  registry.Add(InGameUI::Describe());
  registry.Add(TakeScreenShot::Describe());
  registry.Add(SoundManager::Describe());
  registry.Add(MainMenu::Describe());
  registry.Add(PlayerSelected::Describe());
  registry.Add(shopmanager::Describe());
  registry.Add(cashAdd::Describe());
  registry.Add(PlayerSpawner::Describe());
  registry.Add(UiManagerNew::Describe());
  registry.Add(ForPlayerSelecter::Describe());
  registry.Add(GameData::Describe());
  registry.Add(PlayerSelection::Describe());
  registry.Add(ShopBuyCoins::Describe());
  // The registered names are the strings inside Describe, here "panel", "Pause" and "Resume", so
  // renaming only the C++ member leaves them as they are.
  registry.Add(PauseMenu::Describe());
  registry.Add(LevelReward::Describe());
  // CrashImpact reaches Vehicle, GameManager, Character and CamFollower while the game runs,
  // through their instance pointers; its place after them in this list is not what links them.
  registry.Add(CrashImpact::Describe());
  registry.Add(TrafficWarning::Describe());
  registry.Add(StackFraming::Describe());
}

}  // namespace game
