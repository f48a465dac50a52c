#include "game/run/step.h"

namespace game {

COURIER_REGISTER(Step);

platform::ClassDef Step::Describe() {
  return platform::Describe<Step>("Step");
}

void Step::OnContactBegin(platform::Volume& other) {
  (void)other.object().CompareTag("Step");
}

}  // namespace game
