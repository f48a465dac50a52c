#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/lifetime.h"
#include "platform/core/registry.h"

namespace platform {

// "Button": a clickable interface element, hit-tested through its object's UiRect. A click
// calls the operation `onClick` by name on `target` (its own object when empty), as a delayed
// call would, with `argument` when `hasArgument`.
class Button final : public Component {
 public:
  Ref<Object> target;
  std::string onClick;
  int32_t argument = 0;
  bool hasArgument = false;

  [[nodiscard]] bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Does nothing and returns false unless the button is interactable and its object is active
  // in the hierarchy. Otherwise calls the operation (if any), then the listeners, and returns
  // true.
  bool Click();
  // Called after the operation on every click, in the order added; lives as long as the button.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

  // Held down by a pointer that started on it (drawn with a pressed look); set by the window.
  [[nodiscard]] bool pressed() const { return pressed_; }
  void SetPressed(bool pressed) { pressed_ = pressed; }

  // The object whose behaviours receive the click.
  [[nodiscard]] Object& targetObject() const;

  void Validate(std::vector<std::string>& problems) const override;
  static ClassDef Describe();

 private:
  bool interactable_ = true;  // field "interactable"
  bool pressed_ = false;
  std::vector<std::function<void()>> listeners_;
};

// Problems of a button's wiring once the scene's fields are set, each as "field: what", e.g.
// `onClick: no operation "Retry" on @Canvas/Panel`. Button::Validate reports these.
[[nodiscard]] std::vector<std::string> CheckButton(const Button& button);

}  // namespace platform
