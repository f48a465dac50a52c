/*
 * Registers the label's fields, its SetText operation and the alignment names, whose numbers must
 * match the enumerators: center 0, left 1, right 2.
 */
#include "platform/media/text_label.h"

namespace platform {

const EnumDef& EnumTraits<TextAlign>::Def() {
  static const EnumDef def{"alignment", {{"center", 0}, {"left", 1}, {"right", 2}}};
  return def;
}

ClassDef TextLabel::Describe() {
  return platform::Describe<TextLabel>("TextLabel")
      .Field("text", &TextLabel::text_)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("color", &TextLabel::color)
      .Field("align", &TextLabel::align)
      .Op("SetText", &TextLabel::SetText);
}

}  // namespace platform
