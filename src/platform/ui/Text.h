#pragma once
// A text label drawn in the element's rectangle.

#include <cstdint>
#include <string>

#include "platform/ui/Graphic.h"

namespace meander {

enum class TextAlignment : std::uint8_t { Left, Center, Right };

class Text : public Graphic {
 public:
  std::string text;
  /// Height of a line in layout units.
  int fontSize = 40;
  TextAlignment alignment = TextAlignment::Center;
  /// The font's resource name; empty for the game's default font (DejaVu Sans), "bold" (any
  /// name with "bold" in it) for its bold face.
  std::string font;
};

}  // namespace meander
