#include "platform/core/CharConv.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace meander::detail {

namespace {

std::to_chars_result Put(char* first, char* last, std::string_view text) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

bool ReadsBack(const char* text, double value, bool asFloat) {
  if (asFloat) return std::strtof(text, nullptr) == static_cast<float>(value);
  return std::strtod(text, nullptr) == value;
}

}  // namespace

std::to_chars_result PrintfToChars(char* first, char* last, double value, bool asFloat,
                                   bool scientific) {
  if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Put(first, last, value < 0 ? "-inf" : "inf");

  // The fewest significant digits that read back: printf rounds correctly, so the first
  // precision that survives the round trip is also the closest such text to the value.
  const int maxPrecision = asFloat ? 8 : 16;
  char sci[40];
  int precision = 0;
  for (; precision <= maxPrecision; ++precision) {
    std::snprintf(sci, sizeof sci, "%.*e", precision, value);
    if (ReadsBack(sci, value, asFloat)) break;
  }
  if (scientific) return Put(first, last, sci);

  // Plain: the fixed form when it is no longer than the scientific one.
  const char* e = std::strchr(sci, 'e');
  const int exponent = std::atoi(e + 1);
  const bool negative = sci[0] == '-';
  const char* start = sci + (negative ? 1 : 0);
  std::string_view mantissa(start, static_cast<std::size_t>(e - start));
  char digits[24];
  std::size_t count = 0;
  for (char c : mantissa) {
    if (c != '.') digits[count++] = c;
  }
  const std::size_t sciLength = std::strlen(sci);

  char fixed[400];
  std::size_t n = 0;
  if (negative) fixed[n++] = '-';
  if (exponent >= static_cast<int>(count) - 1) {
    // A whole number: printed exactly, as std::to_chars does, not as the digits padded with
    // zeros (they differ past the type's precision).
    if (static_cast<std::size_t>(exponent) + 1 + n > sciLength) return Put(first, last, sci);
    n += static_cast<std::size_t>(
        std::snprintf(fixed + n, sizeof fixed - n, "%.0f", std::fabs(value)));
  } else if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    std::memcpy(fixed + n, digits, whole);
    n += whole;
    fixed[n++] = '.';
    std::memcpy(fixed + n, digits + whole, count - whole);
    n += count - whole;
  } else {
    const std::size_t zeros = static_cast<std::size_t>(-exponent - 1);
    if (n + 2 + zeros + count > sciLength) return Put(first, last, sci);
    fixed[n++] = '0';
    fixed[n++] = '.';
    std::memset(fixed + n, '0', zeros);
    n += zeros;
    std::memcpy(fixed + n, digits, count);
    n += count;
  }
  if (n > sciLength) return Put(first, last, sci);
  return Put(first, last, std::string_view(fixed, n));
}

}  // namespace meander::detail
