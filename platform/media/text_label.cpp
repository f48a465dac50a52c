/*
 * Registers the label's fields, its alignment names and the SetText operation.
 */
#include "platform/media/text_label.h"

namespace platform {

const EnumDef& EnumTraits<TextAlign>::Def() {
  // The numbers must match the order of the TextAlign enumerators: Center 0, Left 1, Right 2.
  // Reordering the enum without this table would swap the alignments that scenes name.
  static const EnumDef def{"alignment", {{"center", 0}, {"left", 1}, {"right", 2}}};
  return def;
}

ClassDef TextLabel::Describe() {
  return platform::Describe<TextLabel>("TextLabel", "A line of text of the interface.")
      .Field("text", &TextLabel::text_, "The line shown; rules replace it on the labels they own.")
      .Field("fontSize", &TextLabel::fontSize,
             "Line height in reference pixels; 0: nothing is drawn.")
      .Field("color", &TextLabel::color, "RGB 0..1.")
      .Field("align", &TextLabel::align,
             "Where the line sits across its UiRect; it is always centred up and down.")
      .Op("SetText", &TextLabel::SetText);
}

}  // namespace platform
