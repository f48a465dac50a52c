/*
 * Describes a behaviour without fields or operations, whose contact rule changes nothing.
 */
#include "game/run/step.h"

namespace game {

platform::ClassDef Step::Describe() {
  return platform::Describe<Step>("Step");
}

void Step::OnContactBegin(platform::Volume& other) {
  (void)other.object().CompareTag("Step");
}

}  // namespace game
