// The histogram beside the paper: classes, counting, bars, and the
// messages when the classes cannot be formed.
#include <gtest/gtest.h>

#include "floating/floating.h"
#include "paperfixture.h"
#include "realconv/consolenum.h"

namespace {

using papertest::Console;
using papertest::Pixel;
using testsupport::Sjis;

using HistogramTest = papertest::PaperTest;

int X(double v) {
  return floating::RoundInt(graphxy::graph.xOffset + graphxy::graph.xScale * v);
}
int Y(double n) {
  return floating::RoundInt(graphxy::graph.yOffset - graphxy::graph.yScale * n);
}

// The bar of a class from x0 to x1 with height n: two sides and the top.
void ExpectBar(double x0, double x1, int n) {
  const int left = X(x0), right = X(x1), top = Y(n);
  for (int y = top; y <= 430; ++y) {
    ASSERT_EQ(Pixel(left, y), 4) << "left side, row " << y;
    ASSERT_EQ(Pixel(right, y), 4) << "right side, row " << y;
  }
  for (int x = left; x <= right; ++x) ASSERT_EQ(Pixel(x, top), 4) << "top, column " << x;
  EXPECT_NE(Pixel(left, top - 1), 4);
}

bool BarsDrawn() {
  return papertest::CountColour(4) > 0;
}

// A class without values draws as a line along the horizontal axis.
void ExpectEmptyClass(double x0, double x1) {
  for (int x = X(x0); x <= X(x1); ++x) ASSERT_EQ(Pixel(x, 430), 4) << "column " << x;
}

TEST_F(HistogramTest, UsageExample) {
  DriverPaper();
  Draw({62, 42, 50});
  EXPECT_EQ(graphxy::graph.left, 170);
  EXPECT_EQ(graphxy::graph.right, 340);
  EXPECT_EQ(graphxy::graph.top, 40);
  EXPECT_EQ(graphxy::graph.bottom, 430);
  EXPECT_DOUBLE_EQ(graphxy::graph.yMax.ToDouble(), 6 * 1.001);
  EXPECT_EQ(platform::TextView(graphxy::graph.xTitle), "X-title");
  EXPECT_EQ(platform::TextView(graphxy::graph.yTitle), "");
  EXPECT_TRUE(BarsDrawn());
  ExpectBar(42, 43, 1);
  ExpectBar(50, 51, 1);
  ExpectBar(62, 63, 1);
  ExpectEmptyClass(40, 42);
  ExpectEmptyClass(63, 90);
  EXPECT_EQ(Pixel(X(42) + 1, 400), 0);  // bars are outlines
  EXPECT_EQ(Pixel(X(45), 400), 0);
  EXPECT_EQ(Pixel(169, 100), 7);  // the frame
}

TEST_F(HistogramTest, ValuesAtAndBelowTheFirstBound) {
  // 40 and 39.5 in the first class (39.5 is less than a class below it);
  // 90 at hmax is in no class.
  DriverPaper();
  Draw({40, 39.5, 90, 90});
  ExpectBar(40, 41, 2);
  EXPECT_EQ(Pixel(340, 420), 7);  // the frame's right edge, no bar on it
  EXPECT_EQ(Console().find("\r\n" + Sjis("  範囲外データである ")), std::string::npos);
}

TEST_F(HistogramTest, ValueAClassBelowHminStopsTheHistogram) {
  DriverPaper();
  Draw({39, 50, 60});
  EXPECT_FALSE(BarsDrawn());
  EXPECT_EQ(Pixel(X(50), 400), 0);
  const std::string message = "\r\n" + Sjis("  範囲外データである ") +
                              realconv::EngineeringText(39, 8, 0) + "\r\n" +
                              Sjis("     確認 したら、何かタイプせよ ");
  EXPECT_NE(Console().find(message), std::string::npos) << Console();
  // The listing goes on.
  EXPECT_NE(Console().find("  3 6.000E+1\r\n"), std::string::npos);
}

TEST_F(HistogramTest, LastClassIsCutAtHmax) {
  DriverPaper(0.5, 40, 45.5);
  Draw({45.2, 45.3, 41});
  ExpectBar(45, 45.5, 2);
  EXPECT_EQ(X(45.5), 340);
  EXPECT_EQ(Pixel(X(46), 400), 0);
  EXPECT_EQ(Pixel(341, Y(2)), 0);
}

TEST_F(HistogramTest, CountAboveTheMaximumReachesPastTheFrame) {
  DriverPaper(0.5, 40, 90, 1, 1);
  Draw({50, 50, 50, 60});
  // Three values: mapped far above the screen, drawn from row 5.
  for (int y = 5; y <= 430; ++y) ASSERT_EQ(Pixel(X(50), y), 4) << y;
  EXPECT_NE(Pixel(X(50), 4), 4);
}

TEST_F(HistogramTest, ClassesThatCannotBeFormedAreReported) {
  const std::string wide = Sjis("  hgdiv (横軸の図分割単位) が正でない:");
  const std::string many = Sjis("  ヒストグラムの区分が 105 を超える hgdiv=");
  const struct {
    double hmin, hmax, hgdiv;
    const std::string* message;
  } cases[] = {
      {40, 90, 0, &wide}, {40, 90, -1, &wide},    {90, 40, 0, &wide},   {40, 90, 0.1, &many},
      {0, 106, 1, &many}, {40, 90, 1e-30, &many}, {0, 105, 1, nullptr}, {40, 90, 50, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hmin << " " << c.hmax << " " << c.hgdiv);
    SetUp();
    DriverPaper(0.5, c.hmin, c.hmax, c.hgdiv);
    probpaper::DrawPaper(false, true);
    probpaper::AddValue(50);
    probpaper::AddValue(60);
    probpaper::DrawHistogram();
    if (c.message) {
      EXPECT_EQ(
          Console().find("\r\n" + *c.message + realconv::EngineeringText(c.hgdiv, 8, 0) + "\r\n"),
          std::string(papertest::Cursor(20, 0) + "main title" + papertest::Cursor(0, 0)).size());
      EXPECT_EQ(papertest::CountColour(4), 0);
    } else {
      EXPECT_EQ(Console().find("\r\n"), std::string::npos);
    }
  }
  // 105 classes are drawn, the last one too.
  SetUp();
  DriverPaper(0.5, 0, 105, 1);
  probpaper::DrawPaper(false, true);
  probpaper::AddValue(104.5);
  probpaper::DrawHistogram();
  ExpectEmptyClass(0, 104);
  ExpectBar(104, 105, 1);
}

TEST_F(HistogramTest, ValueFarAboveHmaxIsInNoClass) {
  DriverPaper();
  Draw({50, 1000, 1e20});
  ExpectEmptyClass(51, 90);
  ExpectBar(50, 51, 1);
}

}  // namespace
