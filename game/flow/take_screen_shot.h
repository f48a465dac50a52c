#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/input.h"

namespace game {

// Saves a numbered screenshot when G (screen size) or H (five times screen size) goes down.
class TakeScreenShot final : public platform::Behaviour {
 public:
  // Kept for the level author; the hotkeys stay G and H whatever it holds.
  platform::Key key = platform::Key::G;

 private:
  std::string resolution;  // the size text of the last file name

 public:
  void OnUpdate() override;

  static platform::ClassDef Describe();

 private:
  void Capture(std::string_view namePart, int multiplier);
};

}  // namespace game
