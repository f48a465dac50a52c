/*
 * Registers Multiplicator with its field n and keeps an instance already set when another object
 * is created.
 */
#include "game/control/multiplicator.h"

namespace game {

platform::Ref<Multiplicator> Multiplicator::instance;

platform::ClassDef Multiplicator::Describe() {
  return platform::Describe<Multiplicator>("Multiplicator").Field("n", &Multiplicator::n);
}

void Multiplicator::OnCreated() {
  if (!instance) instance = this;
}

}  // namespace game
