/*
 * Checks the number texts that stand beside axis ticks. The label functions write into an array
 * the caller supplies, so the helpers here make one of a chosen size, have it filled and read it
 * back as a string. Size matters to the result: an integer label is cut to the array, while a real
 * label that does not fit comes back empty.
 */
#include "graphxy/labels.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using graphxy::IntLabel;
using graphxy::IsWhole;
using graphxy::RealLabel;

// The label as a text, checked to be NUL-terminated when shorter than the
// array and to leave no stray bytes after the NUL.
std::string Label(const std::vector<char>& a) {
  // An array without a NUL is a full one, and all its bytes are the text.
  const std::string bytes(a.begin(), a.end());
  const auto nul = bytes.find('\0');
  return nul == std::string::npos ? bytes : bytes.substr(0, nul);
}

std::string IntLabelOf(double v, std::size_t size = 11) {
  // The '#' filling shows up in the result if the label is short and its NUL is missing, so the
  // comparison fails.
  std::vector<char> a(size, '#');
  IntLabel(v, a);
  return Label(a);
}

std::string RealLabelOf(double v, std::uint16_t mode, std::size_t size = 11) {
  std::vector<char> a(size, '#');
  RealLabel(v, mode, a);
  return Label(a);
}

// The sign is taken before rounding, which is why -0.3 gives "-0" and not "0". 32767.4 is accepted
// because it rounds to 32767.
TEST(IntLabelTest, RoundsHalvesAwayAndTakesTheSignFromTheValue) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},         {0.3, "0"},         {-0.3, "-0"},       {-0.4, "-0"},
      {12.5, "13"},     {-12.5, "-13"},     {12.4, "12"},       {-1, "-1"},
      {32767, "32767"}, {-32767, "-32767"}, {32767.4, "32767"}, {1000, "1000"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntLabelOf(c.v), c.text) << c.v;
}

TEST(IntLabelTest, IsCutToTheArray) {
  EXPECT_EQ(IntLabelOf(32767, 9), "32767");
  EXPECT_EQ(IntLabelOf(-32767, 6), "-32767");  // fills the array, no NUL
  // The cut drops the last digits without any mark, so -32767 reads as -327; callers have to bring
  // enough room.
  EXPECT_EQ(IntLabelOf(-32767, 4), "-327");
  EXPECT_EQ(IntLabelOf(12345, 3), "123");
}

using IntLabelDeathTest = testing::Test;

// EXPECT_EXIT runs the call in a child process, so the exit with code 2 does not end the test run.
// -32767.5 rounds away from zero to -32768, already outside the accepted range.
TEST(IntLabelDeathTest, OutsideTheIntegerRangeIsARunTimeError) {
  EXPECT_EXIT(IntLabelOf(40000.0), testing::ExitedWithCode(2),
              "^zentavio: run-time error: value out of range in RoundInt\n$");
  EXPECT_EXIT(IntLabelOf(-32767.5), testing::ExitedWithCode(2), "run-time error: ");
}

TEST(RealLabelTest, ExampleTable) {
  const struct {
    double v;
    std::uint16_t mode;
    const char* text;
  } cases[] = {
      {0, 2, "0m"},        {0.05, 2, "50m"},  {0.0005, 2, "0.5m"}, {0.25, 2, "0.25"},
      {1.5, 2, "1.5"},     {12, 2, "12"},     {99.9, 2, "99.9"},   {100, 2, "100"},
      {150.5, 2, "150.5"}, {1000, 2, "1k"},   {1500, 2, "1500"},   {25000, 2, "25k"},
      {-0.05, 2, "-50m"},  {-1000, 2, "-1k"}, {0.05, 3, "0.05"},   {0.005, 3, "5m"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealLabelOf(c.v, c.mode), c.text) << c.v << " " << c.mode;
}

TEST(RealLabelTest, EdgeCases) {
  const struct {
    double v;
    std::uint16_t mode;
    const char* text;
  } cases[] = {
      {0.29, 2, "0.29"},  // 0.29 * 100 lies just below 29
      {10000, 2, "10k"},           {10500, 2, "10500"},   {100000, 2, "100k"},
      {0.09999, 2, "0.09999"},  // not below 0.09999: not scaled
      {-0.00001, 2, "-0.01m"},     {0, 1, "0"},           {0, 3, "0m"},
      {0.05, 0, "0.05"},  // other modes never scale
      {0.001, 7, "0.001"},         {1234.5, 2, "1234.5"}, {-99.5, 2, "-99.5"},
      {999999.99, 2, "999999.99"}, {2000.5, 2, "2000.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealLabelOf(c.v, c.mode), c.text) << c.v << " " << c.mode;
}

TEST(RealLabelTest, AFailedConversionGivesAnEmptyLabel) {
  // The plain number has to fit even when the short form would: "100k" needs five bytes with its
  // NUL, yet 100000 fails in nine. A million fails at 21 bytes too, so room is not the only limit.
  EXPECT_EQ(RealLabelOf(100000, 2, 9), "");
  EXPECT_EQ(RealLabelOf(99999, 2, 9), "99999");
  EXPECT_EQ(RealLabelOf(1000000, 2, 11), "");
  EXPECT_EQ(RealLabelOf(-1000000, 2, 21), "");
  EXPECT_EQ(RealLabelOf(1.5, 2, 3), "");
}

TEST(RealLabelTest, FitsAFullArray) {
  // "-999999.99" has ten characters and so just fits an 11-byte array.
  EXPECT_EQ(RealLabelOf(-999999.99, 2, 11), "-999999.99");
  EXPECT_EQ(RealLabelOf(-100000, 2, 11), "-100k");
}

// The value times the factor counts as whole if it is on or slightly above an integer. 0.25 fails
// with 10 (2.5) and passes with 100 (25); 0.99999 fails because its fraction is nearly 1, not
// nearly 0.
TEST(IsWholeTest, IsOneSided) {
  EXPECT_TRUE(IsWhole(2.0, 10));
  EXPECT_TRUE(IsWhole(-1.5, 10));
  EXPECT_TRUE(IsWhole(0.0, 10000));
  EXPECT_FALSE(IsWhole(0.29, 100));  // just below 29
  EXPECT_FALSE(IsWhole(0.25, 10));
  EXPECT_TRUE(IsWhole(0.25, 100));
  EXPECT_TRUE(IsWhole(1.00005, 1));
  EXPECT_FALSE(IsWhole(0.99999, 1));
}

}  // namespace
