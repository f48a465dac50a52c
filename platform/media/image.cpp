/*
 * Describes Image to the registry, so that a scene can set its colour, alpha and rounding by name;
 * nothing is drawn here.
 */
#include "platform/media/image.h"

namespace platform {

ClassDef Image::Describe() {
  return platform::Describe<Image>("Image", "A coloured rectangle (or disc) of the interface.")
      .Field("color", &Image::color, "Fill colour, RGB 0..1.")
      .Field("alpha", &Image::alpha, "0 transparent (not drawn) .. 1 opaque.")
      .Field("rounded", &Image::rounded,
             "true: corners of 24 reference pixels radius; small squares become discs.");
}

}  // namespace platform
