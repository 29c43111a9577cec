// Decoding UTF-8 labels and data text: valid text of every length, and malformed bytes that
// must neither stop decoding nor swallow the characters after them.

#include "platform/render/Utf8.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

TEST(Utf8Test, DecodesValidAndReplacesMalformedSequences) {
  constexpr char32_t R = Utf8::kReplacement;
  const struct {
    const char* label;
    std::string bytes;
    std::u32string expect;
  } cases[] = {
      {"ascii", "Go!", U"Go!"},
      {"two bytes", "Caf\xC3\xA9", U"Caf\u00E9"},
      {"three bytes", "5\xE2\x82\xAC", U"5\u20AC"},
      {"four bytes", "\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"empty", "", U""},
      {"lone continuation", "a\x80z", {U'a', R, U'z'}},
      {"truncated at the end", "ab\xC3", {U'a', U'b', R}},
      {"broken in the middle keeps the next letter", "a\xC3z", {U'a', R, U'z'}},
      {"truncated three-byte", "\xE2\x82z", {R, U'z'}},
      {"overlong slash", "\xC0\xAF", {R}},
      {"overlong three-byte", "\xE0\x80\xAF", {R}},
      {"surrogate", "\xED\xA0\x80", {R}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R}},
      {"invalid lead byte", "\xFF\xFEok", {R, R, U'o', U'k'}},
  };
  std::vector<char32_t> out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Utf8::Decode(c.bytes, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expect);
  }
}

}  // namespace
}  // namespace meander::test
