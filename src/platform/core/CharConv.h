#pragma once
// Floating-point std::to_chars, which libc++ 13 (the web toolchain's) does not have yet. Callers
// use meander::ToChars: where the standard library has it, that is std::to_chars itself; where
// not, the same text is made from printf and read back with strtod, so both builds write
// identical numbers into the settings, the screens and the traces.

#include <charconv>

namespace meander {

namespace detail {
/// The shortest text that reads back as `value` (as a float when `asFloat`), in the form
/// std::to_chars gives: plain (the shorter of fixed and scientific, fixed on a tie) when
/// `scientific` is false. Built on printf; compiled everywhere so that it can be checked
/// against std::to_chars where both exist.
std::to_chars_result PrintfToChars(char* first, char* last, double value, bool asFloat,
                                   bool scientific);
}  // namespace detail

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
inline std::to_chars_result ToChars(char* first, char* last, float value) {
  return detail::PrintfToChars(first, last, value, true, false);
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
  return detail::PrintfToChars(first, last, value, false, false);
}
/// Only the scientific form is made without the standard library's help (no caller asks for
/// another); any other fails with invalid_argument rather than write a different form.
inline std::to_chars_result ToChars(char* first, char* last, double value,
                                    std::chars_format format) {
  if (format != std::chars_format::scientific) return {first, std::errc::invalid_argument};
  return detail::PrintfToChars(first, last, value, false, true);
}
#else
inline std::to_chars_result ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value,
                                    std::chars_format format) {
  return std::to_chars(first, last, value, format);
}
#endif

}  // namespace meander
