#pragma once
#include "game/economy/shopmanager.h"

namespace game {

// The skin selector under its second scene name; it behaves as `shopmanager` in every detail.
class ForPlayerSelecter final : public shopmanager {
 public:
  static platform::ClassDef Describe();
};

}  // namespace game
