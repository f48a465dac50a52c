#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

enum class TextAlign : int32_t { Center, Left, Right };

template <>
struct EnumTraits<TextAlign> {
  static const EnumDef& Def();
};

// "TextLabel": one line of text in its object's UiRect, centred vertically and aligned
// horizontally inside it.
class TextLabel final : public Component {
 public:
  float fontSize = 32.0f;             // reference pixels, the height of a line
  glm::vec3 color{1.0f, 1.0f, 1.0f};  // RGB 0..1
  TextAlign align = TextAlign::Center;

  // Operation "SetText" too, so buttons and delayed calls can set it.
  void SetText(std::string text) { text_ = std::move(text); }
  [[nodiscard]] const std::string& text() const { return text_; }

  static ClassDef Describe();

 private:
  std::string text_;  // field "text"
};

}  // namespace platform
