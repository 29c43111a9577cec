#pragma once
// Decoding UTF-8 text from data files and labels into code points.

#include <string_view>
#include <vector>

namespace meander {

class Utf8 {
 public:
  /// The replacement for bytes that are not valid UTF-8.
  static constexpr char32_t kReplacement = 0xFFFD;

  /// Appends the code points of `text` to `out` (cleared first). Malformed sequences, overlong
  /// forms, surrogates and values beyond U+10FFFF each become one U+FFFD; decoding never stops.
  static void Decode(std::string_view text, std::vector<char32_t>& out);
};

}  // namespace meander
