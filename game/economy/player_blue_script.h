#pragma once
#include <cstdint>
#include <string>

#include "platform/core/registry.h"

namespace game {

// One vehicle skin of the selector, filled in by the level author.
struct PlayerBlueScript {
  std::string name;  // the store key of the skin's ownership
  int32_t index = 0;
  int32_t price = 0;  // in cash; 0: owned from the start
  bool isUnlocked = false;
};

}  // namespace game

template <>
struct platform::RecordTraits<game::PlayerBlueScript> {
  static const platform::RecordDef& Def();
};
