#include "xreal/xreal.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>

#include "platform/runtime/runtime.h"

namespace {

using xreal::Ext;
using xreal::Real;

TEST(XrealTest, FormulasReadAsWritten) {
  // The paper's value axis for min 40 and max 90 on columns 390 ... 610:
  // 41.25 lands just below the half pixel, on 395.
  const Real left = 390, right = 610, xMin = 40, xMax = 90;
  const Real xScale = (right - left) / (xMax - xMin);
  const Real xOffset = left - xScale * xMin;
  EXPECT_EQ(xScale.ToDouble(), 4.3999999999999995);
  EXPECT_EQ(xOffset, 214);
  const Real sx = xOffset + xScale * 41.25;
  EXPECT_EQ(sx.ToDouble(), 395.49999999999994);
  EXPECT_LT(sx, 395.5);
}

TEST(XrealTest, IntegerPartsAndMagnitudes) {
  EXPECT_EQ(xreal::Trunc(Ext(-1.7)), -1);
  EXPECT_EQ(xreal::Trunc(Ext(32767.9)), 32767);
  EXPECT_EQ(xreal::Trunc(Ext(0.9)), 0);
  EXPECT_EQ(xreal::Abs(Ext(-2.5)), 2.5);
  std::int64_t n = 0;
  EXPECT_TRUE(xreal::IntegerPart(Ext(-12345.75), n));
  EXPECT_EQ(n, -12345);
  EXPECT_FALSE(xreal::IntegerPart(Ext(1e300), n));
}

TEST(XrealTest, ZerosKeepTheirSigns) {
  EXPECT_EQ(Real(-Ext(0)).Bits(), Real(-0.0).Bits());
  EXPECT_EQ(Real(Ext(1) - 1).Bits(), Real(0.0).Bits());
  EXPECT_EQ(Real(Ext(-0.0) + Ext(-0.0)).Bits(), Real(-0.0).Bits());
  EXPECT_EQ(Ext(-0.0), Ext(0));
}

// Whatever rounding mode the hardware is left in by library code, the
// model's results are the same bits.
TEST(XrealTest, RoundingModeOfTheMachineDoesNotMatter) {
  const auto compute = [] {
    const Real third = Ext(1) / 3;
    const Real sum = third + 0.1 * Ext(7);
    const Real root = xreal::Log10(Ext(2)) * 1e10;
    return Real(sum * third - root).Bits();
  };
  const std::uint64_t nearest = compute();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(compute(), nearest) << mode;
  }
  std::fesetround(FE_TONEAREST);
}

// Faults end the run with the one line and status 2, as every run-time
// error does.
TEST(XrealDeathTest, FaultsAreRunTimeErrors) {
  const struct {
    void (*operation)();
    const char* message;
  } cases[] = {
      {[] { (void)(Ext(1) / 0); }, "division by zero"},
      {[] { (void)(Ext(0) / 0); }, "invalid floating-point operation"},
      {[] { (void)xreal::Log10(-1); }, "invalid floating-point operation"},
      {[] { (void)xreal::Log10(0); }, "division by zero"},
      {[] { (void)Real(Ext(DBL_MAX) * 2); }, "floating-point overflow"},
      {[] { (void)Real(Ext(DBL_MIN) / 2); }, "floating-point underflow"},
      {[] { (void)(Ext::Normal(false, std::uint64_t{1} << 63, xreal::kMaxExponent) * 2); },
       "floating-point overflow"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(c.operation(), testing::ExitedWithCode(2),
                std::string("^zentavio: run-time error: ") + c.message + "\n$");
  }
}

}  // namespace
