// Screen positions that fall just below a half pixel in the arithmetic of
// the system (64-bit expressions, stored doubles, both cut toward zero) and
// on or above it in plain doubles.
#include <gtest/gtest.h>

#include "floating/floating.h"
#include "paperfixture.h"

namespace {

using papertest::Pixel;
using papertest::RowsOf;

using HalfPixelTest = papertest::PaperTest;

// xOffset = 390 - 4.3999999999999995 * 40 is stored as 214 exactly; 41.25
// then maps to 395.49999999999994.
TEST_F(HalfPixelTest, MarkOf41Point25IsCentredOnColumn395) {
  DriverPaper();
  Draw({41.25, 50, 62});
  EXPECT_EQ(probpaper::paper.xOffset, 214);
  const int iy = floating::RoundInt(probpaper::PercentRow(probpaper::paper.values[0].p));
  EXPECT_EQ(Pixel(393, iy), 6);
  EXPECT_EQ(Pixel(397, iy), 6);
  EXPECT_NE(Pixel(392, iy), 6);
  EXPECT_NE(Pixel(398, iy), 6);
}

TEST_F(HalfPixelTest, GridLineOfDiv1Point25At41Point25IsOnColumn395) {
  probpaper::SetPaperPlace(390, 610, 40, 430);
  probpaper::SetPaperParams(40, 90, 1.25, 0.5, 40, 90, 5, 1, 6, 1);
  probpaper::SetPaperTitles("main title", "X-title", "[%]");
  probpaper::DrawPaper(false, true);
  // Within the frame only the horizontal percent lines cross other columns.
  EXPECT_GT(RowsOf(7, 395, 41, 429).size(), 300u);
  EXPECT_LT(RowsOf(7, 396, 41, 429).size(), 60u);
}

// The histogram maps x to 34 + 3.3999999999999999 * x: 42.5 lands on
// 178.49999999999999623.
TEST_F(HalfPixelTest, BarEdgeOfHgdiv2Point5At42Point5IsOnColumn178) {
  DriverPaper(0.5, 40, 90, 2.5);
  Draw({41, 43, 44});
  for (int y = 370; y <= 429; ++y) {
    ASSERT_EQ(Pixel(178, y), 4) << "row " << y;
    ASSERT_NE(Pixel(179, y), 4) << "row " << y;
  }
}

}  // namespace
