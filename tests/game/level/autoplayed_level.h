#pragma once
#include <memory>

#include "app/autoplay.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {

// The game's first level with the built-in driver at the wheel from the first frame.
class AutoplayedLevel {
 public:
  AutoplayedLevel() {
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    game.Load(1);
    driver_ = std::make_unique<Autoplay>(game.world());
    driving_ = game.world().AddSystem(platform::Stage::Input, [this](platform::World&) {
      if (driver_) driver_->Decide();
    });
  }
  ~AutoplayedLevel() { driver_.reset(); }

  GameFixture game;

 private:
  std::unique_ptr<Autoplay> driver_;  // after `game`: it goes first
  platform::Hook driving_;
};

}  // namespace courier::testing
