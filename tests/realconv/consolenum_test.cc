/*
 * Pins down, character by character, how numbers become console text: integers, reals with one
 * digit before the point, and reals whose exponent is a multiple of three. Tables pair a value, a
 * digit count and a field width with the expected text, and a loop converts each row. The width is
 * a minimum, so shorter texts get blanks on the left and longer ones stay whole. A second set of
 * tests passes a caller's buffer from call to call and requires the same texts as the forms that
 * take none.
 */
#include "realconv/consolenum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using realconv::EngineeringText;
using realconv::IntText;
using realconv::RealText;

// `digits` counts significant digits, not decimals: 42 with 4 digits is 4.200E+1. `width` 0 shows
// the bare text without padding.
struct Case {
  double x;
  int digits, width;
  const char* text;
};

// Unlike the real forms, a non-negative integer gets no blank for its sign, so 32767 in width 0
// has no leading space.
TEST(IntTextTest, RightAlignsAndWritesLongerTextsWhole) {
  EXPECT_EQ(IntText(1, 3), "  1");
  EXPECT_EQ(IntText(-12, 5), "  -12");
  EXPECT_EQ(IntText(0, 2), " 0");
  EXPECT_EQ(IntText(1000, 5), " 1000");
  EXPECT_EQ(IntText(-32768, 3), "-32768");
  EXPECT_EQ(IntText(32767, 0), "32767");
}

// A non-negative real keeps a blank where the minus would stand, and the point stays even with one
// digit: 7 gives the six characters " 7.E+0", padded to seven. Negative zero loses its sign.
TEST(RealTextTest, FormsDigitsSignAndExponent) {
  const Case cases[] = {
      {42, 4, 10, "  4.200E+1"},
      {0.3, 4, 10, "  3.000E-1"},
      {42.5, 4, 8, " 4.250E+1"},  // longer than the field: whole
      {-42.5, 4, 8, "-4.250E+1"},
      {-0.001, 4, 12, "   -1.000E-3"},
      {0, 4, 10, "  0.000E+0"},
      {-0.0, 4, 10, "  0.000E+0"},
      {1e100, 3, 0, " 1.00E+100"},
      {123456789, 9, 0, " 1.23456789E+8"},
      {0.1, 17, 0, " 1.0000000000000001E-1"},
      {7, 1, 7, "  7.E+0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RealText(c.x, c.digits, c.width), c.text) << c.x << " n=" << c.digits;
}

// Ties are judged on the stored binary value, not on the decimal literal. A carry out of the top
// digit raises the exponent: 9.9996 at 4 digits becomes 10.00, written 1.000E+1.
TEST(RealTextTest, RoundsToNearestWithTiesToEvenOnTheExactValue) {
  const Case cases[] = {
      {0.125, 2, 0, " 1.2E-1"},  // exact tie: to even
      {0.375, 2, 0, " 3.8E-1"},  // exact tie: to even, upward
      {2.5, 1, 0, " 2.E+0"},        {3.5, 1, 0, " 4.E+0"},
      {0.15, 1, 0, " 1.E-1"},       // 0.15 is stored just below the tie
      {1.005, 3, 0, " 1.00E+0"},    // so is 1.005
      {9.9996, 4, 0, " 1.000E+1"},  // up to a new power
      {-9.9996, 4, 0, "-1.000E+1"}, {99.96, 3, 0, " 1.00E+2"},
      {85.1, 4, 10, "  8.510E+1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RealText(c.x, c.digits, c.width), c.text) << c.x << " n=" << c.digits;
}

TEST(RealTextTest, ExtremeValuesConvertWithoutTraps) {
  // The rounded text exceeds the largest double, so rounding must happen on digits and not by way
  // of another double.
  EXPECT_EQ(RealText(std::numeric_limits<double>::max(), 4, 0), " 1.798E+308");
  EXPECT_EQ(RealText(std::bit_cast<double>(std::uint64_t{1}), 2, 0), " 4.9E-324");
  EXPECT_EQ(RealText(std::numeric_limits<double>::infinity(), 4, 6), "   INF");
  // This NaN has its sign bit set, yet no minus is expected.
  EXPECT_EQ(RealText(std::bit_cast<double>(std::uint64_t{0xFFF8000000000000}), 4, 0), " NAN");
}

// Each width is 60 plus the text's length, or one more: " 4.200E+1" has 9 characters, hence 69.
TEST(RealTextTest, FieldsWiderThanAnyTextAreFilledWithBlanks) {
  const std::string blanks(60, ' ');
  EXPECT_EQ(IntText(-42, 63), blanks + "-42");
  EXPECT_EQ(IntText(42, 70), blanks + std::string(8, ' ') + "42");
  EXPECT_EQ(RealText(42, 4, 69), blanks + " 4.200E+1");
  EXPECT_EQ(RealText(-42, 4, 70), blanks + " -4.200E+1");
  EXPECT_EQ(EngineeringText(0.05, 8, 73), blanks + " 50.000000E-3");
  EXPECT_EQ(RealText(-std::numeric_limits<double>::infinity(), 4, 64), blanks + "-INF");
  EXPECT_EQ(RealText(std::numeric_limits<double>::infinity(), 4, 65), blanks + "  INF");
}

// Rounding comes before the exponent is settled: 999.96 at 4 digits rounds to 1000 and so moves
// from E+0 to E+3.
TEST(EngineeringTextTest, PutsOneToThreeDigitsBeforeThePoint) {
  const Case cases[] = {
      {0.00042, 8, 0, " 420.00000E-6"},
      {1234, 4, 0, " 1.234E+3"},
      {42.5, 8, 0, " 42.500000E+0"},
      {42, 4, 10, "  42.00E+0"},
      {0.3, 4, 0, " 300.0E-3"},
      {0.05, 8, 0, " 50.000000E-3"},
      {-0.05, 8, 0, "-50.000000E-3"},
      {-123456, 8, 15, "  -123.45600E+3"},
      {1e-7, 4, 0, " 100.0E-9"},
      {0, 8, 0, " 0.0000000E+0"},
      {1, 8, 0, " 1.0000000E+0"},
      {999.96, 4, 0, " 1.000E+3"},  // up to a new power and a new exponent step
      {99.996, 4, 0, " 100.0E+0"},
      {420, 2, 0, " 420.E+0"},  // fewer digits than places before the point
      {7000, 1, 0, " 7.E+3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EngineeringText(c.x, c.digits, c.width), c.text) << c.x << " n=" << c.digits;
}

// One room through texts of every kind in turn: long after short, narrow
// after wide, the library's digits after the integer ones; nothing of an
// earlier text may show in a later one.
TEST(TextRoomTest, AReusedRoomGivesEachTextAlone) {
  realconv::TextRoom room;
  const std::string blanks(70, ' ');
  EXPECT_EQ(RealText(-1.5e-300, 17, 70, room), blanks.substr(24) + "-1.5000000000000001E-300");
  EXPECT_EQ(RealText(7, 1, 0, room), " 7.E+0");
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(IntText(-2147483647 - 1, 75, room), blanks.substr(6) + "-2147483648");
  EXPECT_EQ(IntText(5, 2, room), " 5");
  EXPECT_EQ(RealText(std::bit_cast<double>(std::uint64_t{1}), 2, 12, room), "    4.9E-324");
  EXPECT_EQ(RealText(85.1, 4, 10, room), "  8.510E+1");
  EXPECT_EQ(RealText(-std::numeric_limits<double>::infinity(), 4, 5, room), " -INF");
  EXPECT_EQ(RealText(104.96, 4, 3, room), " 1.050E+2");
}

TEST(TextRoomTest, SameTextsAsTheStringForms) {
  realconv::TextRoom room;
  std::mt19937_64 random(9001);
  // Odd rounds take raw bit patterns, so infinities, NaNs and subnormals can occur. Even rounds
  // scale a 53-bit fraction below 1 by up to 2^18, with the sign from a bit the shift discards.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    const int digits = static_cast<int>(random() % 19);  // 0 and 18 are taken as 1 and 17
    const int width = static_cast<int>(random() % 90);
    // Half of them at the magnitudes of data values.
    const double x =
        i % 2 ? std::bit_cast<double>(bits)
              : std::ldexp(static_cast<double>(bits >> 11), -53 + i % 20) * (bits & 1 ? -1 : 1);
    ASSERT_EQ(RealText(x, digits, width, room), RealText(x, digits, width))
        << std::hexfloat << x << " " << digits << " " << width;
    const auto value = static_cast<int>(static_cast<std::int32_t>(bits));
    ASSERT_EQ(IntText(value, width, room), IntText(value, width)) << value << " " << width;
  }
}

}  // namespace
