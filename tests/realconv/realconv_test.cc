#include "realconv/realconv.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using realconv::RealToText;
using realconv::UIntToText;

// The whole array, so that bytes after the text are checked too.
template <std::size_t N>
std::string Bytes(const std::array<char, N>& a) {
  return std::string(a.data(), N);
}

// The text padded with NULs to the array's size.
std::string Padded(const std::string& text, std::size_t size) {
  std::string s = text;
  s.resize(size, '\0');
  return s;
}

TEST(UIntToTextTest, RightAlignsInTheField) {
  const struct {
    std::uint16_t value, width;
    const char* text;
  } cases[] = {
      {0, 10, "         0"}, {32767, 10, "     32767"}, {65535, 3, "65535"}, {7, 1, "7"},
      {42, 0, "42"},         {100, 5, "  100"},
  };
  for (const auto& c : cases) {
    std::array<char, 11> a;
    a.fill('#');
    UIntToText(c.value, c.width, a);
    std::string expected = c.text;
    expected += '\0';
    EXPECT_EQ(Bytes(a).substr(0, expected.size()), expected) << c.value << " " << c.width;
  }
}

TEST(UIntToTextTest, IsCutToTheArray) {
  std::array<char, 4> a;
  a.fill('#');
  UIntToText(5, 10, a);  // field wider than the array: no NUL
  EXPECT_EQ(Bytes(a), "   5");

  std::array<char, 5> full;
  full.fill('#');
  UIntToText(1234, 4, full);
  EXPECT_EQ(Bytes(full), std::string("1234\0", 5));

  std::array<char, 3> small;
  UIntToText(65535, 3, small);  // only the lowest digits remain
  EXPECT_EQ(Bytes(small), "535");
}

struct RealCase {
  double x;
  std::int16_t decimals;
  std::uint16_t width;
  const char* text;  // empty: the conversion fails
};

void ExpectReal(const RealCase& c) {
  std::array<char, 11> a;
  a.fill('#');
  bool ok = true;
  RealToText(c.x, c.decimals, c.width, a, ok);
  const std::string text = c.text;
  EXPECT_EQ(ok, !text.empty()) << c.x << " d=" << c.decimals << " w=" << c.width;
  EXPECT_EQ(Bytes(a), Padded(text, 11)) << c.x << " d=" << c.decimals << " w=" << c.width;
}

TEST(RealToTextTest, ExampleTable) {
  const RealCase cases[] = {
      {1.5, 1, 5, "  1.5"},        {0.25, 2, 6, "  0.25"},           {12, 1, 5, " 12.0"},
      {1000, 2, 10, "   1000.00"}, {-123.456, 2, 10, "   -123.46"},  {-0.001, 2, 6, " -0.00"},
      {0, 3, 7, "  0.000"},        {999999.99, 2, 10, " 999999.99"}, {999999.996, 2, 10, ""},
  };
  for (const auto& c : cases) ExpectReal(c);
}

TEST(RealToTextTest, HalvesFollowTheTruncatingArithmetic) {
  const RealCase cases[] = {
      {0.125, 2, 6, "  0.12"},  // an exact half stays down with decimals
      {1.25, 1, 5, "  1.2"},
      {2.5, 0, 3, "  3"},  // with no decimals the half goes up
      {0.5, 0, 2, " 1"},
      {9.996, 2, 6, " 10.00"},  // carries into a second digit before the point
      {9.996, 2, 5, ""},
      {0.0, 0, 2, " 0"},
      {-0.0, 1, 4, " 0.0"},  // negative zero is not negative
      {-7.0, 0, 2, "-7"},
      {0.00001, 5, 9, "  0.00001"},
  };
  for (const auto& c : cases) ExpectReal(c);
}

TEST(RealToTextTest, FitCountsASignPlace) {
  const RealCase cases[] = {
      {12345.6, 1, 8, " 12345.6"}, {12345.6, 1, 7, ""},       {-12345.6, 1, 8, "-12345.6"},
      {-12345.6, 1, 7, ""},        {12345.0, 0, 6, " 12345"}, {12345.0, 0, 5, ""},
  };
  for (const auto& c : cases) ExpectReal(c);
}

TEST(RealToTextTest, FieldWiderThanTheArrayFillsItWithoutNul) {
  std::array<char, 6> a;
  bool ok = false;
  RealToText(1.5, 1, 10, a, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Bytes(a), "   1.5");

  // The text itself must fit the array, sign place included.
  std::array<char, 4> b;
  b.fill('#');
  RealToText(12.5, 1, 10, b, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Bytes(b), std::string(4, '\0'));
}

TEST(RealToTextTest, NonFiniteAndSubnormalGiveAnEmptyText) {
  const double cases[] = {
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      std::bit_cast<double>(std::uint64_t{1}),  // the smallest subnormal
      std::bit_cast<double>(std::uint64_t{0x8000000000000001}),
      std::bit_cast<double>(std::uint64_t{0x0008000000000000}),  // largest-ish subnormal
      std::bit_cast<double>(std::uint64_t{0x7FF0000000000001}),  // signalling NaN
      std::bit_cast<double>(std::uint64_t{0xFFF8000000000000}),  // negative quiet NaN
  };
  for (double x : cases) {
    std::array<char, 11> a;
    a.fill('#');
    bool ok = true;
    RealToText(x, 2, 10, a, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes(a), std::string(11, '\0'));
  }
}

TEST(RealToTextTest, ExtremeMagnitudesFailOrConvertWithoutTraps) {
  const RealCase cases[] = {
      {std::numeric_limits<double>::max(), 2, 10, ""},
      {std::numeric_limits<double>::min(), 2, 6, "  0.00"},
  };
  for (const auto& c : cases) ExpectReal(c);
}

}  // namespace
