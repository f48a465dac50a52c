#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// Opens a scene by name when its operation "Open" runs: how a button in a level's header
// reaches the menu scenes, which have no number in the scene list.
class SceneLink final : public Component {
 public:
  std::string scene;

  void Open();
  static ClassDef Describe();
};

}  // namespace platform
