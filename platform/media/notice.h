#pragma once
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// "Notice": a message of the interface that its operation "Show" brings up for `seconds` of
// real time (so it also counts down in a frozen level) and "Hide" takes away; a button that
// would otherwise do nothing shows one to say what to do instead.
class Notice final : public Behaviour {
 public:
  float seconds = 2.0f;

  void Show();
  void Hide();
  void OnUpdate() override;

  static ClassDef Describe();

 private:
  double left_ = 0.0;
};

}  // namespace platform
