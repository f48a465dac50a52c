/*
 * Show activates the object and sets left_; each update takes real frame time off it, and at zero
 * Hide deactivates the object.
 */
#include "platform/media/notice.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

ClassDef Notice::Describe() {
  return platform::Describe<Notice>(
             "Notice", "A message that Show brings up for a few seconds and Hide takes away.")
      .Field("seconds", &Notice::seconds, "Seconds of real time a Show keeps the notice up.")
      .Op("Show", &Notice::Show)
      .Op("Hide", &Notice::Hide);
}

void Notice::Show() {
  // A Show while the notice is up restarts the count and does not add to it.
  left_ = seconds;
  object().SetActive(true);
}

void Notice::Hide() {
  left_ = 0.0;
  object().SetActive(false);
}

void Notice::OnUpdate() {
  left_ -= world().unscaledDeltaTime();
  if (left_ <= 0.0) Hide();
}

}  // namespace platform
