/*
 * Builds the class definition that exposes a shape's colour, opacity and rounding by name.
 */
#include "platform/media/image.h"

namespace platform {

ClassDef Image::Describe() {
  return platform::Describe<Image>("Image")
      .Field("color", &Image::color)
      .Field("alpha", &Image::alpha)
      .Field("rounded", &Image::rounded);
}

}  // namespace platform
