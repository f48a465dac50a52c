/*
 * Carries a press to game code: Click tests whether the button can be pressed, calls the operation
 * named by onClick, then runs the listeners. CheckButton looks that operation up in the class
 * registry ahead of time, so Validate can report a wrong name or argument setting before anyone
 * presses. Both find the object through targetObject, so the check and the press look in the same
 * place.
 */
#include "platform/media/button.h"

#include "platform/core/world.h"

namespace platform {

ClassDef Button::Describe() {
  return platform::Describe<Button>("Button",
                                    "Calls an operation by name on a target object when pressed.")
      .Field("interactable", &Button::interactable_, "false: greyed out and presses do nothing.")
      .Field("target", &Button::target,
             "The object whose operation onClick calls; empty: the button's own.")
      .Field("onClick", &Button::onClick, "The operation called by name on a press; empty: none.")
      .Field("argument", &Button::argument,
             "The whole number passed to that operation when hasArgument is set.")
      .Field("hasArgument", &Button::hasArgument,
             "true: passes argument; must match whether the operation takes one.")
      .Op("Click", &Button::Click);
}

Object& Button::targetObject() const {
  Object* t = target.get();
  return t ? *t : object();
}

bool Button::Click() {
  if (!interactable_ || !object().activeInHierarchy()) return false;
  if (!onClick.empty()) {
    OpArg arg;
    if (hasArgument) {
      // Both number forms are filled from the one field: an argument of 3 gives i = 3 and f = 3.0.
      arg.present = true;
      arg.i = argument;
      arg.f = static_cast<float>(argument);
    }
    // Taken before the call and held on the stack, so it can still be tested when this button is
    // gone; members may be touched only after that test.
    const Ref<Button> alive(this);
    world().CallOperation(targetObject(), onClick, arg);
    if (!alive) return true;  // the operation destroyed the button
  }
  // Copied: a listener may add listeners.
  const auto listeners = listeners_;
  // A listener added during this loop is first called on the next click.
  for (const auto& l : listeners) l();
  return true;
}

void Button::Validate(std::vector<std::string>& problems) const {
  for (std::string& p : CheckButton(*this)) problems.push_back(std::move(p));
}

std::vector<std::string> CheckButton(const Button& button) {
  std::vector<std::string> problems;
  if (button.onClick.empty()) return problems;
  const Object& t = button.targetObject();
  for (const auto& c : t.components()) {
    // A component whose class is not registered gives null here and is passed over.
    const ClassDef* cls = Registry::Global().ClassOf(*c);
    const OpDef* op = cls ? cls->FindOp(button.onClick) : nullptr;
    if (!op) continue;
    // An operation that takes a value needs one from the button, and one that takes none must
    // not be given one: otherwise the press would act on a value nobody chose.
    if (op->arity == 1 && !button.hasArgument) {
      problems.push_back("hasArgument: \"" + button.onClick + "\" takes an argument; set it");
    } else if (op->arity == 0 && button.hasArgument) {
      problems.push_back("hasArgument: \"" + button.onClick + "\" takes no argument");
    }
    // The first component that has the operation settles the result; later ones are not looked at.
    return problems;
  }
  problems.push_back("onClick: no operation \"" + button.onClick + "\" on @" + t.path());
  return problems;
}

}  // namespace platform
