/*
 * Checks how a plot is set up and drawn. Settings go into one shared graph, DrawFrame turns frame
 * and ranges into a scale and offset per axis, and the plotting calls map world values through
 * these to screen lines. Settings are made before DrawFrame, which has to run again for a changed
 * range to reach the mapping. Expected positions are worked out by hand, mostly for the default
 * frame of columns 180 to 560 and rows 40 to 350. Graph and screen are global, so the tests rely
 * on the fixture's SetUp for a fresh start.
 */
#include "graphxy/graphxy.h"

#include <gtest/gtest.h>

#include <string>

#include "graphxy/graphfixture.h"
#include "mygrapha/pixels.h"
#include "platform/screen/screen.h"
#include "support/sjis.h"

namespace {

using graphtest::kBackground;
using graphxy::AxisLinear;
using graphxy::AxisLog;
using graphxy::AxisNone;
using graphxy::graph;

class GraphxyTest : public graphtest::GraphTest {
 protected:
  // Empty when `draw` changes the screen exactly as the platform line
  // (x1, y1)-(x2, y2) in `colour` would.
  template <class F>
  std::string DrawsLine(F draw, int x1, int y1, int x2, int y2, int colour) {
    // Only the pixels are swapped back and forth; pen and line style stay as `draw` left them, so
    // the reference line is drawn in the style then in force. The result of `draw` is put back at
    // the end because Differs reads the live screen, and because later calls in a test build on
    // it. The whole screen is compared, so a stray pixel far from the line fails too.
    const auto before = platform::screen.pixels;
    draw();
    const auto after = platform::screen.pixels;
    platform::screen.pixels = before;
    platform::DrawLine(x1, y1, x2, y2, colour);
    const auto want = platform::screen.pixels;
    platform::screen.pixels = after;
    return glyphtest::Differs(want);
  }
};

TEST_F(GraphxyTest, InitialStateIsTheDefaultGraph) {
  EXPECT_EQ(graph.left, 180);
  EXPECT_EQ(graph.right, 560);
  EXPECT_EQ(graph.bottom, 350);
  EXPECT_EQ(graph.top, 40);
  EXPECT_EQ(graph.xMin, 0);
  EXPECT_EQ(graph.xMax, 100);
  EXPECT_EQ(graph.xStep, 10);
  EXPECT_EQ(graph.yMin, 0);
  EXPECT_EQ(graph.yMax, 100);
  EXPECT_EQ(graph.yStep, 10);
  EXPECT_EQ(graph.penX, 0);
  EXPECT_EQ(graph.penY, 0);
  EXPECT_EQ(platform::TextView(graph.xTitle), "xxxxx");
  EXPECT_EQ(platform::TextView(graph.yTitle), "yyyyy");
  // Row n holds n + 1 factors, the first of them 1, so the inner loop runs to i <= row. Row 0 is
  // only a filler that keeps the indexes equal to n; the loop starts at 1.
  const double factors[5][6] = {{1}, {1, 3}, {1, 2, 5}, {1, 2, 4, 6}, {1, 1.5, 3, 5, 7}};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(graph.logSteps[row].n, row);
    for (int i = 0; i <= row; ++i) EXPECT_EQ(graph.logSteps[row].factor[i], factors[row][i]);
  }
}

TEST_F(GraphxyTest, SetFrameOrdersTheEdges) {
  // Either order of a pair gives the same frame: the smaller column becomes left, and the larger
  // row becomes bottom, since rows grow downwards.
  const std::int16_t cases[][4] = {{560, 180, 40, 350}, {180, 560, 350, 40}};
  for (const auto& c : cases) {
    graphxy::ResetGraph();
    graphxy::SetFrame(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(graph.left, 180);
    EXPECT_EQ(graph.right, 560);
    EXPECT_EQ(graph.bottom, 350);
    EXPECT_EQ(graph.top, 40);
    // SetFrame already moves the offsets to the lower left corner, before any DrawFrame.
    // AxisNoneKeepsTheMapping depends on this.
    EXPECT_EQ(graph.xOffset, 180);
    EXPECT_EQ(graph.yOffset, 350);
  }
  graphxy::SetFrame(170, 340, 40, 430);
  EXPECT_EQ(graph.left, 170);
  EXPECT_EQ(graph.right, 340);
  EXPECT_EQ(graph.bottom, 430);
  EXPECT_EQ(graph.top, 40);
  // Both ends of the 16-bit range are kept exactly, and a frame of no height is accepted.
  graphxy::SetFrame(-32768, 32767, 0, 0);
  EXPECT_EQ(graph.left, -32768.0);
  EXPECT_EQ(graph.right, 32767.0);
}

TEST_F(GraphxyTest, SetScalesStoresTheValuesAsTheyAre) {
  // Unlike SetFrame, nothing is ordered or refused here: a zero step, a negative step and a yMax
  // below yMin all go in. What such steps do is decided when an axis is drawn.
  graphxy::SetScales(1, 2, 0, -5, -7, -0.25);
  EXPECT_EQ(graph.xMin, 1);
  EXPECT_EQ(graph.xMax, 2);
  EXPECT_EQ(graph.xStep, 0);
  EXPECT_EQ(graph.yMin, -5);
  EXPECT_EQ(graph.yMax, -7);
  EXPECT_EQ(graph.yStep, -0.25);
}

// A title keeps at most 50 bytes, and a two-byte character is kept whole or dropped whole. After
// 48 bytes the kanji fills places 49 and 50 and stays; after 49 bytes it would need place 51, so
// the title ends at 49.
TEST_F(GraphxyTest, SetTitlesCopiesAndCutsLongTitlesOnACharacterBoundary) {
  const std::string kanji = testsupport::Sjis("度");
  const struct {
    std::string source;
    std::string kept;
  } cases[] = {
      {"", ""},
      {"[cm]", "[cm]"},
      {std::string(50, 'a'), std::string(50, 'a')},
      {std::string(60, 'b'), std::string(50, 'b')},
      {std::string(48, 'c') + kanji + "d", std::string(48, 'c') + kanji},
      {std::string(49, 'e') + kanji, std::string(49, 'e')},
      {std::string(49, 'f') + "\xB1"
                              "g",
       std::string(49, 'f')},
      {kanji + kanji + std::string(47, 'h'), kanji + kanji + std::string(46, 'h')},
  };
  for (const auto& c : cases) {
    graphxy::SetTitles(c.source, "y");
    EXPECT_EQ(platform::TextView(graph.xTitle), c.kept) << c.source;
    graphxy::SetTitles("x", c.source);
    EXPECT_EQ(platform::TextView(graph.yTitle), c.kept) << c.source;
  }
  // A source that fills its array has no NUL; it ends at its capacity.
  const char full[4] = {'a', 'b', 'c', 'd'};
  graphxy::SetTitles(platform::Chars(full, 3), full);
  EXPECT_EQ(platform::TextView(graph.xTitle), "abc");
  EXPECT_EQ(platform::TextView(graph.yTitle), "abcd");
}

TEST_F(GraphxyTest, DrawFrameSetsTheLinearMapping) {
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  // The scale is pixels per unit: (560 - 180) / 100 = 3.8 across and (350 - 40) / 100 = 3.1 up.
  // The offsets are the column and row where the value 0 falls.
  EXPECT_DOUBLE_EQ(graph.xScale.ToDouble(), 3.8);
  EXPECT_EQ(graph.xOffset, 180);
  EXPECT_DOUBLE_EQ(graph.yScale.ToDouble(), 3.1);
  EXPECT_EQ(graph.yOffset, 350);
  EXPECT_EQ(DrawsLine(
                [] {
                  graphxy::MoveTo(0, 0);
                  graphxy::LineTo(4, 100, 100);
                },
                180, 350, 560, 40, 4),
            "");
  EXPECT_EQ(graph.penX, 100);
  EXPECT_EQ(graph.penY, 100);
}

TEST_F(GraphxyTest, DrawFrameSetsTheLogMapping) {
  graphxy::SetScales(1, 1000, 0, 0.01, 100, 0);
  graphxy::DrawFrame(false, true, false, AxisLog, AxisLog);
  EXPECT_EQ(graph.xAxisType, AxisLog);
  // On a log axis the scale is pixels per decade: 380 over the three decades from 1 to 1000, and
  // 310 / 4 = 77.5 for 0.01 to 100. The offset is where the value 1 falls, here row 350 - 2 * 77.5
  // = 195.
  EXPECT_NEAR(graph.xScale.ToDouble(), 380.0 / 3, 1e-9);
  EXPECT_NEAR(graph.xOffset.ToDouble(), 180, 1e-9);
  EXPECT_NEAR(graph.yScale.ToDouble(), 77.5, 1e-9);
  EXPECT_NEAR(graph.yOffset.ToDouble(), 195, 1e-9);
  EXPECT_EQ(DrawsLine(
                [] {
                  // x = 10 lies one decade in, at 180 + 126.67, column 307; y = 10 lies at 195 -
                  // 77.5 = 117.5, which rounds to row 118.
                  graphxy::MoveTo(10, 1);
                  graphxy::LineTo(6, 100, 10);
                },
                307, 195, 433, 118, 6),
            "");
}

TEST_F(GraphxyTest, FrameIsFourThickLinesInSolidStyle) {
  graphxy::SetScales(0, 100, 10, 0, 100, 10);
  // A broken style is set first to show that DrawFrame goes back to solid lines by itself and
  // leaves that style behind.
  platform::SetLineStyle(0x00FF);
  graphxy::DrawFrame(false, true, false, AxisNone, AxisNone);
  EXPECT_EQ(platform::screen.lineStyle, 0xFFFF);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // An edge at position p covers p - 1 and p, so the frame reaches one pixel left of and above
      // its nominal corner: columns 179 to 560, rows 39 to 350.
      const bool onEdge = (x >= 179 && x <= 560 && (y == 39 || y == 40 || y == 349 || y == 350)) ||
                          (y >= 39 && y <= 350 && (x == 179 || x == 180 || x == 559 || x == 560));
      ASSERT_EQ(platform::ReadPixel(x, y), onEdge ? 7 : kBackground) << x << ", " << y;
    }
  }
}

TEST_F(GraphxyTest, ZeroWidthFrameDrawsBothEdgesOnOneColumn) {
  graphxy::SetFrame(300, 300, 40, 350);
  graphxy::DrawFrame(false, true, false, AxisNone, AxisNone);
  EXPECT_EQ(pixeltest::OnlyRect({299, 39, 300, 350}, 7, kBackground), "");
}

TEST_F(GraphxyTest, InitGraphicsClearsTheScreenOnlyWhenAsked) {
  graphxy::DrawFrame(false, true, false, AxisNone, AxisNone);
  EXPECT_EQ(platform::ReadPixel(10, 10), kBackground);
  // A lone pixel away from both frames serves as the marker: it must outlive a DrawFrame that does
  // not clear and vanish with one that does.
  platform::PlotPixel(10, 10, 3);
  graphxy::SetFrame(100, 200, 300, 200);
  graphxy::DrawFrame(false, true, false, AxisNone, AxisNone);
  EXPECT_EQ(platform::ReadPixel(10, 10), 3);
  EXPECT_EQ(platform::ReadPixel(560, 250), 7);  // the first frame stays
  EXPECT_EQ(platform::ReadPixel(100, 250), 7);

  // Clearing leaves colour 0, not the fixture's background, and only the current frame is drawn
  // again; the right edge of the first one, at column 560, is gone.
  graphxy::DrawFrame(true, true, false, AxisNone, AxisNone);
  EXPECT_TRUE(platform::screen.graphics);
  EXPECT_EQ(platform::ReadPixel(10, 10), 0);
  EXPECT_EQ(platform::ReadPixel(560, 250), 0);
  EXPECT_EQ(platform::ReadPixel(100, 250), 7);
  EXPECT_EQ(platform::screen.lineStyle, 0xFFFF);
}

TEST_F(GraphxyTest, AxisNoneKeepsTheMapping) {
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  graphxy::SetScales(0, 50, 10, 0, 50, 10);
  graphxy::SetFrame(100, 200, 300, 200);
  graphxy::DrawFrame(false, true, false, AxisNone, AxisNone);
  // The scales still belong to the old frame and range, though the new ones would give 100 / 50 =
  // 2. So x = 10 below lands on 100 + 38 = 138, and y = 10 on 300 - 31 = 269.
  EXPECT_DOUBLE_EQ(graph.xScale.ToDouble(), 3.8);
  EXPECT_EQ(graph.xOffset, 100);  // set by SetFrame
  EXPECT_DOUBLE_EQ(graph.yScale.ToDouble(), 3.1);
  EXPECT_EQ(graph.yOffset, 300);
  // Plotting on such an axis maps linearly with what it kept.
  EXPECT_EQ(DrawsLine([] { graphxy::Span(5, 0, 10, 10); }, 100, 269, 138, 269, 5), "");
}

// Rows are adjusted in two cases only. One below the frame goes to a fixed depth, even if it would
// fit the screen: y = -10 maps to 381 but is drawn at 385. One above the screen goes to row 5,
// while y = 110 maps to row 9 and stays.
TEST_F(GraphxyTest, LineToMovesRowsOutsideTheFrameAndScreen) {
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  const struct {
    double x1, y1, x2, y2;
    int sx1, sy1, sx2, sy2;
  } cases[] = {
      {50, -10, 60, -50, 370, 385, 408, 385},  // below yMin: 385 = bottom * 1.1
      {0, 50, 10, 200, 180, 195, 218, 5},      // above the screen: row 5
      {0, 50, 10, 110, 180, 195, 218, 9},      // above the frame, on the screen
      {-10, 100, 110, 100, 142, 40, 598, 40},  // x is not adjusted
      {-60, 0, -20, 0, -48, 350, 104, 350},    // left of the screen: clipped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawsLine(
                  [&] {
                    graphxy::MoveTo(c.x1, c.y1);
                    graphxy::LineTo(2, c.x2, c.y2);
                  },
                  c.sx1, c.sy1, c.sx2, c.sy2, 2),
              "")
        << c.x1 << ", " << c.y1 << " - " << c.x2 << ", " << c.y2;
  }
  // The pen keeps the world value; the next line starts at the same row.
  graphxy::MoveTo(50, 0);
  graphxy::LineTo(2, 60, -1000);
  // Had the pen kept the adjusted row, the next line would still look right here, so the stored
  // value is checked by itself.
  EXPECT_EQ(graph.penY, -1000);
  EXPECT_EQ(DrawsLine([] { graphxy::LineTo(3, 70, 50); }, 408, 385, 446, 195, 3), "");
}

TEST_F(GraphxyTest, LineToBelowATallerFrameUsesItsOwnDepth) {
  graphxy::SetFrame(170, 340, 40, 430);
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  // The depth follows the frame: 430 * 1.1 = 473, although y = -3 would map to about 442.
  EXPECT_EQ(DrawsLine([] { graphxy::Span(1, 0, 100, -3); }, 170, 473, 340, 473, 1), "");
}

TEST_F(GraphxyTest, StemAndSpan) {
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  // A stem to yMin has no length but still draws its one pixel. Stem leaves the pen at its upper
  // end and Span at its right end, so a LineTo may follow either.
  EXPECT_EQ(DrawsLine([] { graphxy::Stem(4, 50, 0); }, 370, 350, 370, 350, 4), "");
  EXPECT_EQ(graph.penX, 50);
  EXPECT_EQ(graph.penY, 0);
  EXPECT_EQ(DrawsLine([] { graphxy::Stem(4, 50, 50); }, 370, 350, 370, 195, 4), "");
  EXPECT_EQ(DrawsLine([] { graphxy::Span(4, 10, 20, 50); }, 218, 195, 256, 195, 4), "");
  EXPECT_EQ(graph.penX, 20);
  EXPECT_EQ(graph.penY, 50);

  // Stem starts at yMin, wherever that lies.
  graphxy::SetScales(0, 100, 10, -20, 100, 10);
  // DrawFrame has to run again for the new range: the scale becomes 310 / 120, which puts y = 0 on
  // row 298 while the stem still starts on the bottom edge.
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  EXPECT_EQ(DrawsLine([] { graphxy::Stem(4, 50, 0); }, 370, 350, 370, 298, 4), "");
}

TEST_F(GraphxyTest, LineToUsesTheCurrentLineStyle) {
  graphxy::DrawFrame(false, true, false, AxisLinear, AxisLinear);
  // The style is set after DrawFrame, which would reset it to solid. Column 197 is 5 modulo 16 and
  // column 200 is 8, a clear and a set bit of the pattern.
  platform::SetLineStyle(0x0F0F);
  EXPECT_EQ(DrawsLine([] { graphxy::Span(6, 0, 100, 50); }, 180, 195, 560, 195, 6), "");
  EXPECT_EQ(platform::ReadPixel(197, 195), kBackground);  // bit 5 of 0F0Fh is clear
  EXPECT_EQ(platform::ReadPixel(200, 195), 6);
}

}  // namespace
