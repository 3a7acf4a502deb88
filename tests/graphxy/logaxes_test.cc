#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphxy/glyphs.h"
#include "graphxy/graphfixture.h"
#include "graphxy/graphxy.h"

namespace {

using glyphtest::AnkTextAt;
using graphtest::kBackground;
using graphtest::Untouched;
using graphtest::XTicksAt;
using graphtest::YTicksAt;
using graphxy::AxisLog;
using graphxy::AxisNone;

// Exact positions of ticks that are computed through log10 may round
// either way at a half pixel.
constexpr double kHalf = 0.5;

class LogAxesTest : public graphtest::GraphTest {
 protected:
  static void DrawLogX(double xMin, double xMax, bool gridLines = false) {
    graphxy::SetScales(xMin, xMax, 0, 0, 100, 10);
    graphxy::DrawFrame(false, true, gridLines, AxisLog, AxisNone);
  }
  static void DrawLogY(double yMin, double yMax, bool yLabelsLeft = true) {
    graphxy::SetScales(0, 100, 10, yMin, yMax, 0);
    graphxy::DrawFrame(false, yLabelsLeft, false, AxisNone, AxisLog);
  }
};

TEST_F(LogAxesTest, ThreeDecadesOn380PixelsUseRowThree) {
  DrawLogX(1, 1000);
  EXPECT_EQ(XTicksAt({180, 218.13, 256.261, 278.566, 306.667, 344.797, 382.928, 405.232, 433.333,
                      471.464, 509.594, 531.899, 560},
                     kHalf),
            "");
  EXPECT_EQ(AnkTextAt(176, 356, "1"), "");
  EXPECT_EQ(AnkTextAt(214, 356, "2"), "");
  EXPECT_EQ(AnkTextAt(375, 356, "40"), "");
  EXPECT_EQ(AnkTextAt(520, 356, "600"), "");
  EXPECT_EQ(AnkTextAt(552, 356, "1k"), "");
  EXPECT_EQ(AnkTextAt(350, 376, "xxxxx"), "");
}

TEST_F(LogAxesTest, YFromHundredthToHundredUsesRowOneAndModeThreeLabels) {
  DrawLogY(0.01, 100);
  EXPECT_EQ(YTicksAt({80.523, 117.5, 158.023, 195, 235.523, 272.5, 313.023}, kHalf), "");
  EXPECT_EQ(AnkTextAt(145, 306, "0.03"), "");  // mode 3: not scaled to 30m
  EXPECT_EQ(AnkTextAt(169, 188, "1"), "");
  EXPECT_EQ(AnkTextAt(161, 74, "30"), "");
  // 0.01 would lie on the bottom edge, but log10 of the double 0.01 is just
  // above -2 and yOffset is stored cut: its tick lands just above the edge
  // (349.99999999999994) and is drawn there, labelled.
  EXPECT_EQ(AnkTextAt(145, 343, "0.01"), "");
  EXPECT_EQ(AnkTextAt(138, 20, "yyyyy"), "");  // DrawText at (138, 17)
}

TEST_F(LogAxesTest, YLabelsOnTheRightAboveAThousand) {
  DrawLogY(1, 10000, false);
  EXPECT_EQ(YTicksAt({80.523, 117.5, 158.023, 195, 235.523, 272.5, 313.023}, kHalf, 556), "");
  EXPECT_EQ(YTicksAt({}, 0, 183), "");
  EXPECT_EQ(AnkTextAt(568, 306, "3"), "");
  EXPECT_EQ(AnkTextAt(568, 74, "3k"), "");
  EXPECT_EQ(AnkTextAt(550, 20, "yyyyy"), "");
}

TEST_F(LogAxesTest, SeriesStartsAtTheDecadeAndSkipsValuesLeftOfTheFrame) {
  DrawLogX(3, 5000);  // row 2: 1, 2, 5; 1 and 2 lie left of the frame
  EXPECT_EQ(XTicksAt({180, 206.166, 241.671, 277.176, 324.111, 359.615, 395.12, 442.055, 477.56,
                      513.065, 560},
                     kHalf),
            "");
  EXPECT_EQ(Untouched(100, 351, 175, 372), "");
  EXPECT_EQ(AnkTextAt(202, 356, "5"), "");
  EXPECT_EQ(AnkTextAt(552, 356, "5k"), "");

  graphxy::ResetGraph();
  platform::screen.pixels.fill(kBackground);
  // Row 4 has the factor 3, on the left edge in exact arithmetic; but xOffset
  // is stored cut toward zero, so 3 maps just left of the edge and is
  // skipped like 1 and 2.
  DrawLogX(3, 700);
  EXPECT_EQ(XTicksAt({180, 215.601, 239.051, 263.909, 292.167, 340.475, 376.076, 399.525, 424.383,
                      452.641, 500.949, 536.55, 560},
                     kHalf),
            "");
  EXPECT_EQ(Untouched(100, 351, 183, 372), "");
  EXPECT_EQ(AnkTextAt(548, 356, "700"), "");
}

TEST_F(LogAxesTest, RowByPixelsPerDecade) {
  const struct {
    std::int16_t width;
    std::vector<double> px;
  } cases[] = {
      {39, {180, 219}},  // below 40: the decade starts only
      {40, {180, 199.085, 220}},
      {79, {180, 217.693, 259}},
      {80, {180, 204.082, 235.918, 260}},
      {120, {180, 216.124, 252.247, 273.378, 300}},
      {159, {180, 227.864, 275.728, 303.726, 339}},
      {160, {180, 208.175, 256.339, 291.835, 315.216, 340}},
      {380, {180, 246.915, 361.306, 445.609, 501.137, 560}},  // 200 and more: still row 4
  };
  for (const auto& c : cases) {
    graphxy::ResetGraph();
    platform::screen.pixels.fill(kBackground);
    graphxy::SetFrame(180, static_cast<std::int16_t>(180 + c.width), 350, 40);
    DrawLogX(1, 10);
    EXPECT_EQ(XTicksAt(c.px, kHalf), "") << "width " << c.width;
  }
}

TEST_F(LogAxesTest, NarrowDecadesShowTheirStartsOnly) {
  graphxy::SetFrame(180, 330, 350, 40);
  DrawLogX(1, 10000);
  EXPECT_EQ(XTicksAt({180, 217.5, 255, 292.5, 330}, kHalf), "");
  EXPECT_EQ(AnkTextAt(318, 356, "10k"), "");
}

TEST_F(LogAxesTest, GridLinesAcrossTheFrame) {
  DrawLogX(1, 1000, true);
  for (int y = 40; y <= 350; ++y) ASSERT_EQ(platform::ReadPixel(218, y), 7) << y;
  EXPECT_EQ(platform::ReadPixel(217, 346), kBackground);
  EXPECT_EQ(AnkTextAt(214, 356, "2"), "");

  graphxy::ResetGraph();
  platform::screen.pixels.fill(kBackground);
  graphxy::SetScales(0, 100, 10, 1, 100, 0);
  graphxy::DrawFrame(false, true, true, AxisNone, AxisLog);
  for (int x = 180; x <= 560; ++x) ASSERT_EQ(platform::ReadPixel(x, 195), 7) << x;  // 10
  EXPECT_EQ(platform::ReadPixel(300, 194), kBackground);
}

using LogAxesDeathTest = LogAxesTest;

TEST_F(LogAxesDeathTest, NegativeTitlePositionIsARangeError) {
  graphxy::SetFrame(30, 300, 350, 40);
  EXPECT_EXIT(DrawLogY(1, 100), testing::ExitedWithCode(2),
              "run-time error: text position out of range");
}

}  // namespace
