/*
 * Registers the placement fields of an interface element. With the defaults, on a bare 540x960
 * canvas, the pivot hangs at 270,480 and the 100x100 element covers 220 to 320 across and 430 to
 * 530 up.
 */
#include "platform/media/ui_rect.h"

namespace platform {

ClassDef UiRect::Describe() {
  return platform::Describe<UiRect>("UiRect",
                                    "Places an interface element on the 540x960 reference canvas.")
      .Field("anchor", &UiRect::anchor,
             "Point of the parent's rect (or canvas) it hangs from, 0..1 in x and y.")
      .Field("pivot", &UiRect::pivot,
             "Point of the element itself put at the anchor, 0..1 in x and y.")
      .Field("size", &UiRect::size, "Width and height in reference pixels.")
      .Field("offset", &UiRect::offset, "Reference pixels from the anchor to the pivot.")
      .Field("blocksTaps", &UiRect::blocksTaps,
             "true: swallows a press inside it that no button above it takes.");
}

}  // namespace platform
