/*
 * Turns UTF-8 bytes into code points in one forward pass. The lead byte gives the sequence length
 * and the smallest value that length may encode, continuation bytes add six bits apiece, and a
 * final check decides between the value and U+FFFD.
 */
#include "platform/render/Utf8.h"

namespace meander {

void Utf8::Decode(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((c & 0xE0u) == 0xC0u) {
      length = 2;
      cp = c & 0x1Fu;
      min = 0x80;
    } else if ((c & 0xF0u) == 0xE0u) {
      length = 3;
      cp = c & 0x0Fu;
      min = 0x800;
    } else if ((c & 0xF8u) == 0xF0u) {
      length = 4;
      cp = c & 0x07u;
      min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A truncated or broken sequence consumes only the bytes that belonged to it, so the next
    // valid character is not lost.
    std::size_t j = 1;
    for (; j < static_cast<std::size_t>(length); ++j) {
      if (i + j >= n || (s[i + j] & 0xC0u) != 0x80u) break;
      cp = (cp << 6u) | (s[i + j] & 0x3Fu);
    }
    // C0 80 decodes to 0, below its min of 0x80, so it is refused as overlong. E2 82 followed by
    // 'A' stops at j = 2, and 'A' is decoded next.
    if (j < static_cast<std::size_t>(length) || cp < min || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
    } else {
      out.push_back(cp);
    }
    i += j;
  }
}

}  // namespace meander
