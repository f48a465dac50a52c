/*
 * Registers the first Multiplicator created as the shared instance; one created while that
 * reference is filled does not replace it. Its field n only passes through Describe.
 */
#include "game/control/multiplicator.h"

namespace game {

platform::Ref<Multiplicator> Multiplicator::instance;

platform::ClassDef Multiplicator::Describe() {
  return platform::Describe<Multiplicator>(
             "Multiplicator", "Marks the stairs; registers its instance, nothing else.")
      .Field("n", &Multiplicator::n,
             "Not read by any rule; kept so that content setting it loads.");
}

void Multiplicator::OnCreated() {
  if (!instance) instance = this;
}

}  // namespace game
