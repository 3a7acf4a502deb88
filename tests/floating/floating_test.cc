#include "floating/floating.h"

#include <gtest/gtest.h>

#include "support/run.h"

namespace {

using floating::FloatInt;
using floating::RoundInt;
using floating::TruncInt;

TEST(FloatingTest, RoundIntRoundsHalvesAwayFromZero) {
  const struct {
    double x;
    int expected;
  } cases[] = {{0.5, 1},   {-0.5, -1}, {1.4999, 1},      {-1.5, -2},        {2.5, 3},
               {-2.5, -3}, {-0.4, 0},  {32767.4, 32767}, {-32767.4, -32767}};
  for (const auto& c : cases) EXPECT_EQ(RoundInt(c.x), c.expected) << c.x;
}

TEST(FloatingTest, TruncIntCutsTowardZero) {
  EXPECT_EQ(TruncInt(-1.7), -1);
  EXPECT_EQ(TruncInt(32767.9), 32767);
  EXPECT_EQ(TruncInt(-32767.9), -32767);
  EXPECT_EQ(TruncInt(0.0), 0);
}

TEST(FloatingTest, FloatIntIsExact) {
  EXPECT_EQ(FloatInt(-32768), -32768.0);
  EXPECT_EQ(FloatInt(32767), 32767.0);
}

using FloatingDeathTest = testing::Test;

TEST(FloatingDeathTest, OutOfRangeIsARunTimeError) {
  const double truncOutside[] = {32768.0, -32768.0, 65536.0, 1e300};
  for (double x : truncOutside) {
    EXPECT_EXIT(TruncInt(x), testing::ExitedWithCode(2),
                "^zentavio: run-time error: value out of range in TruncInt\n$")
        << x;
  }
  EXPECT_EXIT(RoundInt(32767.5), testing::ExitedWithCode(2), "out of range in RoundInt");
  EXPECT_EXIT(RoundInt(-32767.5), testing::ExitedWithCode(2), "out of range in RoundInt");
}

}  // namespace
