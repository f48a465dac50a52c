/*
 * Binds the rect's layout fields to the names by which the registry knows them.
 */
#include "platform/media/ui_rect.h"

namespace platform {

ClassDef UiRect::Describe() {
  return platform::Describe<UiRect>("UiRect")
      .Field("anchor", &UiRect::anchor)
      .Field("pivot", &UiRect::pivot)
      .Field("size", &UiRect::size)
      .Field("offset", &UiRect::offset)
      .Field("blocksTaps", &UiRect::blocksTaps);
}

}  // namespace platform
