// The printf-based floating-point to_chars that the web build writes numbers with: it must give
// the same text as the standard library's, or a record or an ads setting would read differently
// there than on the desktop.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "platform/core/CharConv.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Compares the text from PrintfToChars with that of std::to_chars, for doubles in plain and
// scientific form and for floats in plain form. Fallback and the Standard overloads turn one value
// into a string each, and the tests expect equal strings, first for chosen values and then for
// random bit patterns. Comparing text rather than numbers lets NaN be checked and tells -0 from 0.
// The last test covers the limits of the output range.
std::string Fallback(double v, bool asFloat, bool scientific) {
  char buf[400];
  auto [end, ec] = detail::PrintfToChars(buf, buf + sizeof buf, v, asFloat, scientific);
  EXPECT_EQ(ec, std::errc()) << v;
  return std::string(buf, end);
}

// The float overload matters because the shortest digits depend on the type: 0.1f gives 0.1 here,
// but widened to double it would need 0.10000000149011612.
std::string Standard(float v) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

std::string Standard(double v, bool scientific) {
  char buf[400];
  auto [end, ec] = scientific
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

TEST(CharConvTest, WritesWhatTheStandardLibraryWritesForChosenValues) {
  const double inf = std::numeric_limits<double>::infinity();
  // Plain form takes the shorter of fixed and scientific text, and fixed on a tie, so many values
  // sit near that switch: 1000 stays 1000, 100000 becomes 1e+05, and 0.001 ties with 1e-03 and
  // stays fixed. Others cover signed zero, subnormals, the type limits and the non-finite values.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.5,
                           12.5,
                           0.1,
                           1.0 / 3.0,
                           2.0 / 3.0,
                           100.0,
                           1000.0,
                           100000.0,
                           1e6,
                           123456.0,
                           1234567.0,
                           1e15,
                           1e16,
                           1e20,
                           1e21,
                           1e22,
                           1e23,
                           1234567890123456789.0,
                           123456792.0,
                           16777217.0,
                           0.001,
                           0.0001,
                           1e-5,
                           1.5e-5,
                           1e-7,
                           5e-324,
                           1e-300,
                           1e300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           9.5,
                           0.95,
                           33.333332,
                           2.7182818284590452,
                           inf,
                           -inf,
                           std::nan(""),
                           -std::nan("")};
  for (double v : values) {
    EXPECT_EQ(Fallback(v, false, false), Standard(v, false)) << "double " << v;
    EXPECT_EQ(Fallback(v, false, true), Standard(v, true)) << "double scientific " << v;
    // The float widens back to double without loss when passed on, so only the asFloat flag tells
    // the fallback to stop at float precision.
    const float f = static_cast<float>(v);
    EXPECT_EQ(Fallback(f, true, false), Standard(f)) << "float " << f;
  }
}

// Every bit pattern is as likely as any other, so all exponents and digit counts come up.
TEST(CharConvTest, WritesWhatTheStandardLibraryWritesForRandomBitPatterns) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(rng());
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    // Hexfloat prints a finite value exactly, so a failing one can be rebuilt from the log.
    ASSERT_EQ(Fallback(d, false, false), Standard(d, false)) << std::hexfloat << d;
    ASSERT_EQ(Fallback(d, false, true), Standard(d, true)) << std::hexfloat << d;
    ASSERT_EQ(Fallback(f, true, false), Standard(f)) << std::hexfloat << f;
  }
}

TEST(CharConvTest, ReportsABufferTooSmallWithoutWritingPastIt) {
  char buf[8] = "xxxxxxx";
  // The text 12.5 needs four characters and the range has three. As with std::to_chars, the
  // returned pointer is then the end of the range.
  auto [end, ec] = detail::PrintfToChars(buf, buf + 3, 12.5, false, false);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, buf + 3);
  EXPECT_EQ(std::string(buf, 7), "xxxxxxx");
  // Four characters are exactly enough: the result has no terminating null, so no spare byte may
  // be demanded.
  auto fits = detail::PrintfToChars(buf, buf + 4, 12.5, false, false);
  EXPECT_EQ(fits.ec, std::errc());
  EXPECT_EQ(std::string(buf, fits.ptr), "12.5");
}

}  // namespace
}  // namespace meander::test
