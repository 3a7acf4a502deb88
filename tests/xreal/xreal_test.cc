#include "xreal/xreal.h"

#include <gtest/gtest.h>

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

}  // namespace
