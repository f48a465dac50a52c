/*
 * Registers the stair step class; Stock and Vehicle, matching the "Step" tag, carry the contact
 * rules.
 */
#include "game/run/step.h"

namespace game {

platform::ClassDef Step::Describe() {
  return platform::Describe<Step>(
      "Step", "A stair step of the finale (tag \"Step\"); no rules of its own.");
}

void Step::OnContactBegin(platform::Volume& other) {
  (void)other.object().CompareTag("Step");
}

}  // namespace game
