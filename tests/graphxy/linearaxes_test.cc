/*
 * Checks the ticks, grid lines, labels and titles of linear axes by reading them back from the
 * screen. Most tests set ranges on the shared graph and let DrawFrame draw both axes; a few call
 * LinearXAxis with a frame of its own, which bypasses the graph. Ticks are found as runs of the
 * axis colour and labels by comparing glyph cells at computed positions. The later tests cover
 * ranges with too many ticks, where an axis stops after its first one, and values that end the
 * program with a range error.
 */
#include "graphxy/linearaxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floating/floating.h"
#include "graphxy/axes.h"
#include "graphxy/glyphs.h"
#include "graphxy/graphfixture.h"
#include "graphxy/graphxy.h"
#include "graphxy/labels.h"
#include "support/sjis.h"

namespace {

using glyphtest::AnkTextAt;
using graphtest::kBackground;
using graphtest::Untouched;
using graphtest::XTicksAt;
using graphtest::YTicksAt;
using graphxy::AxisLinear;
using graphxy::AxisNone;

class LinearAxesTest : public graphtest::GraphTest {
 protected:
  // The first argument keeps the coloured background, which the checks for undrawn areas need. The
  // mapping is worked out anew on each call, so frame, scales and titles have to be set before it.
  static void DrawLinear(bool yLabelsLeft = true, bool gridLines = false) {
    graphxy::DrawFrame(false, yLabelsLeft, gridLines, AxisLinear, AxisLinear);
  }
};

TEST_F(LinearAxesTest, InitialGraphTicksAndLabels) {
  DrawLinear();

  std::vector<double> px;
  // Ten steps share 380 pixels, 38 each. The ticks at 0 and 100 coincide with the frame's own
  // two-pixel edges, so 180 and 560 are found whether or not a tick is drawn there.
  for (int k = 0; k <= 10; ++k) px.push_back(180 + 38 * k);
  EXPECT_EQ(XTicksAt(px), "");
  for (int c : {217, 218}) {  // the tick at 10: columns px - 1 and px, rows 344 to 350
    for (int y = 344; y <= 350; ++y) EXPECT_EQ(platform::ReadPixel(c, y), 7) << c << ", " << y;
    EXPECT_EQ(platform::ReadPixel(c, 343), kBackground);
  }
  // The zero label stands 3 left of its tick and 6 below the frame. Other whole labels stand 4
  // below and are centred at 4 pixels a character: "100" starts at 560 - 12 = 548.
  EXPECT_EQ(AnkTextAt(177, 356, "0"), "");
  for (int k = 1; k <= 10; ++k) {
    const std::string label = std::to_string(10 * k);
    const int x = 180 + 38 * k - 4 * static_cast<int>(label.size());
    EXPECT_EQ(AnkTextAt(x, 354, label), "");
  }
  EXPECT_EQ(AnkTextAt(210, 354, "10"), "");
  EXPECT_EQ(AnkTextAt(548, 354, "100"), "");
  EXPECT_EQ(AnkTextAt(350, 376, "xxxxx"), "");  // DrawText at (350, 373)

  std::vector<double> py;
  // Counted down because the column is read from the top. The ticks at 0 and 100 lie on the
  // frame's edges, outside the rows that are read.
  for (int k = 9; k >= 1; --k) py.push_back(350 - 31 * k);
  EXPECT_EQ(YTicksAt(py), "");
  for (int x = 179; x <= 185; ++x) EXPECT_EQ(platform::ReadPixel(x, 319), 7) << x;
  EXPECT_EQ(platform::ReadPixel(186, 319), kBackground);
  for (int k = 1; k <= 9; ++k) {
    // Left labels end 4 pixels before the edge and start 7 rows above their tick: "10" at 180 - 16
    // - 4 = 160, row 319 - 7 = 312.
    const std::string label = std::to_string(10 * k);
    EXPECT_EQ(AnkTextAt(180 - 8 * static_cast<int>(label.size()) - 4, 350 - 31 * k - 7, label), "");
  }
  EXPECT_EQ(AnkTextAt(160, 312, "10"), "");
  EXPECT_EQ(AnkTextAt(160, 64, "90"), "");
  EXPECT_EQ(AnkTextAt(168, 343, "0"), "");
  // The top limit gets no label. The block starts at row 38 because the cells of the Y title fill
  // rows 22 to 37.
  EXPECT_EQ(Untouched(152, 38, 175, 48), "");  // where a label "100" would stand
  EXPECT_EQ(AnkTextAt(160, 22, "yyyyy"), "");  // DrawText at (160, 19)
}

TEST_F(LinearAxesTest, NegativeXRangeCountsTicksFromZeroBothWays) {
  graphxy::SetScales(-50, 50, 10, 0, 100, 10);
  DrawLinear();
  std::vector<double> px;
  // Zero lies at column 370; one pass goes up from there and another down, and together they give
  // the same columns as a range from 0 to 100.
  for (int k = 0; k <= 10; ++k) px.push_back(180 + 38 * k);
  EXPECT_EQ(XTicksAt(px), "");
  EXPECT_EQ(AnkTextAt(206, 354, "-40"), "");  // "-50" lies under the Y zero label
  EXPECT_EQ(AnkTextAt(320, 354, "-10"), "");
  EXPECT_EQ(AnkTextAt(367, 356, "0"), "");
  EXPECT_EQ(AnkTextAt(400, 354, "10"), "");
  EXPECT_EQ(AnkTextAt(552, 354, "50"), "");
}

TEST_F(LinearAxesTest, XTicksStartAtXMinButYTicksOnMultiplesOfTheStep) {
  graphxy::SetScales(5, 100, 10, 5, 100, 10);
  DrawLinear();
  std::vector<double> px;
  // The X ticks are at 5, 15, ... 95, with 380 / 95 = 4 pixels a unit, so a value v lies at 180 +
  // 4 * (v - 5) = 160 + 4 * v.
  for (int v = 5; v <= 95; v += 10) px.push_back(160 + 4 * v);
  px.push_back(560);  // the frame's right edge; no tick at 100
  EXPECT_EQ(XTicksAt(px), "");
  EXPECT_EQ(AnkTextAt(176, 354, "5"), "");
  EXPECT_EQ(AnkTextAt(212, 354, "15"), "");
  EXPECT_EQ(AnkTextAt(532, 354, "95"), "");

  // The Y ticks are at 10 to 90 instead. The lowest lies at 350 - 5 * 310 / 95 = 333.684; a slack
  // of half a pixel allows for rounding.
  EXPECT_EQ(
      YTicksAt({72.632, 105.263, 137.895, 170.526, 203.158, 235.789, 268.421, 301.053, 333.684},
               0.5),
      "");
  EXPECT_EQ(AnkTextAt(160, 334 - 7, "10"), "");
  EXPECT_EQ(AnkTextAt(160, 73 - 7, "90"), "");
  EXPECT_EQ(Untouched(168, 343, 175, 353), "");  // no zero label with yMin > 0
}

TEST_F(LinearAxesTest, NegativeYMinAddsTheZeroLineAndALowerPass) {
  graphxy::SetScales(0, 100, 10, -20, 100, 10);
  DrawLinear();
  // With 310 / 120 pixels a unit, zero lies at row 298.333. The last position is the tick at -10
  // from the pass below zero; the one before it is the tick at 0.
  EXPECT_EQ(YTicksAt({65.833, 91.667, 117.5, 143.333, 169.167, 195, 220.833, 246.667, 272.5,
                      298.333, 324.167},
                     0.5),
            "");
  // The zero line is one pixel thick, unlike the frame's edges, and runs across the whole frame.
  for (int x = 180; x <= 560; ++x) EXPECT_EQ(platform::ReadPixel(x, 298), 7) << x;
  EXPECT_EQ(platform::ReadPixel(300, 297), kBackground);
  EXPECT_EQ(platform::ReadPixel(300, 299), kBackground);
  EXPECT_EQ(AnkTextAt(152, 317, "-10"), "");
  EXPECT_EQ(AnkTextAt(168, 291, "0"), "");
  EXPECT_EQ(Untouched(152, 343, 175, 353), "");  // no label at the bottom limit -20
}

TEST_F(LinearAxesTest, FractionalXStepGivesRealLabels) {
  graphxy::SetScales(0, 2, 0.5, 0, 100, 10);
  DrawLinear();
  // Half a unit is 95 pixels. The labels are real ones here, so they all stand 6 rows below the
  // frame, where whole labels other than 0 stand 4 below.
  EXPECT_EQ(XTicksAt({180, 275, 370, 465, 560}), "");
  EXPECT_EQ(AnkTextAt(177, 356, "0"), "");
  EXPECT_EQ(AnkTextAt(263, 356, "0.5"), "");
  EXPECT_EQ(AnkTextAt(366, 356, "1"), "");
  EXPECT_EQ(AnkTextAt(453, 356, "1.5"), "");
  EXPECT_EQ(AnkTextAt(556, 356, "2"), "");
}

TEST_F(LinearAxesTest, NearlyWholeStepIsWholeOnYOnly) {
  graphxy::SetScales(0, 5, 0.9999, 0, 5, 0.9999);
  DrawLinear();
  // X: 0.9999 minus its integer part is not below 0.001: real labels, 6 rows down.
  EXPECT_EQ(XTicksAt({180, 256, 332, 408, 484, 560}), "");
  EXPECT_EQ(AnkTextAt(232, 356, "0.9999"), "");
  // Y: within 0.001 of 1, so the labels are rounded integers, 4 pixels off the edge.
  EXPECT_EQ(AnkTextAt(168, 281, "1"), "");
  EXPECT_EQ(AnkTextAt(168, 219, "2"), "");
}

TEST_F(LinearAxesTest, LabelsOnTheRight) {
  graphxy::SetScales(0, 100, 10, 0, 2000, 400);
  DrawLinear(false);
  // The ticks have moved to the right edge and point inwards, columns 554 to 560, and column 183
  // on the left has none.
  EXPECT_EQ(YTicksAt({102, 164, 226, 288}, 0, 556), "");
  EXPECT_EQ(YTicksAt({}, 0, 183), "");
  for (int x = 554; x <= 560; ++x) EXPECT_EQ(platform::ReadPixel(x, 288), 7) << x;
  EXPECT_EQ(platform::ReadPixel(553, 288), kBackground);
  EXPECT_EQ(AnkTextAt(568, 281, "400"), "");  // 8 right of the edge above 1000
  EXPECT_EQ(AnkTextAt(568, 95, "1600"), "");
  EXPECT_EQ(AnkTextAt(563, 343, "0"), "");
  EXPECT_EQ(AnkTextAt(550, 22, "yyyyy"), "");

  // DrawLinear does not clear the screen, so it is refilled by hand; otherwise labels of the first
  // graph would remain.
  graphxy::ResetGraph();
  platform::screen.pixels.fill(kBackground);
  graphxy::SetScales(0, 100, 10, 0, 1000, 200);
  DrawLinear(false);
  EXPECT_EQ(AnkTextAt(562, 281, "200"), "");  // 2 right of the edge up to 1000
}

TEST_F(LinearAxesTest, GridLinesReplaceTheShortTicks) {
  DrawLinear(true, true);
  for (int k = 1; k <= 9; ++k) {
    const int px = 180 + 38 * k;
    for (int y = 40; y <= 350; ++y) ASSERT_EQ(platform::ReadPixel(px, y), 7) << px << ", " << y;
    // A grid line is one pixel wide where a tick is two, so an empty column px - 1 shows that no
    // tick was drawn as well. Row 346 lies within the tick length.
    EXPECT_EQ(platform::ReadPixel(px - 1, 200), kBackground) << px;
    EXPECT_EQ(platform::ReadPixel(px - 1, 346), kBackground) << px;
  }
  for (int k = 1; k <= 9; ++k) {
    const int py = 350 - 31 * k;
    for (int x = 180; x <= 560; ++x) ASSERT_EQ(platform::ReadPixel(x, py), 7) << x << ", " << py;
    EXPECT_EQ(platform::ReadPixel(200, py - 1), kBackground) << py;
    EXPECT_EQ(platform::ReadPixel(183, py - 1), kBackground) << py;
  }
  EXPECT_EQ(AnkTextAt(210, 354, "10"), "");
  EXPECT_EQ(AnkTextAt(160, 312, "10"), "");
}

TEST_F(LinearAxesTest, XAxisOnAnotherFrameWithALongTitle) {
  // The probability paper's own frame, range and 67-byte title.
  const std::string title =
      std::string(27, 'v') + testsupport::Sjis("値値値値値値値値値値値値値値値値値値値値");
  ASSERT_EQ(title.size(), 67u);
  // Edges, range, step, scale and offset all come from this frame: a step of 2 at 22 pixels a unit
  // puts ticks 44 apart from column 390. The title is centred by its bytes: 500 - 4 * 67 = 232.
  const graphxy::XAxisFrame frame{390, 610, 430, 40, 0, 10, 2, 22, 390, title};
  graphxy::LinearXAxis(frame, false);
  EXPECT_EQ(graphtest::TicksAt(true, 426, 0, 639, {390, 434, 478, 522, 566, 610}), "");
  EXPECT_EQ(AnkTextAt(387, 436, "0"), "");
  EXPECT_EQ(AnkTextAt(430, 434, "2"), "");
  EXPECT_EQ(AnkTextAt(602, 434, "10"), "");
  EXPECT_EQ(AnkTextAt(232, 456, std::string(27, 'v')), "");  // DrawText at (232, 453)
  // Nothing of the graph's own frame or axes.
  EXPECT_EQ(Untouched(170, 30, 380, 380), "");

  platform::screen.pixels.fill(kBackground);
  graphxy::LinearXAxis(frame, true);
  for (int y = 40; y <= 430; ++y) ASSERT_EQ(platform::ReadPixel(434, y), 7) << y;
  EXPECT_EQ(platform::ReadPixel(433, 428), kBackground);
}

TEST_F(LinearAxesTest, NonPositiveStepsDrawTheFirstTickOnly) {
  // A step of zero or below would never end a pass.
  graphxy::SetScales(-50, 50, 0, 0, 100, -5);
  DrawLinear();
  // 370 is the tick at 0, where the passes begin; 180 and 560 are only the frame's edges. Zero
  // label and titles still appear, so a bad step ends the pass and not the whole axis.
  EXPECT_EQ(XTicksAt({180, 370, 560}), "");
  EXPECT_EQ(AnkTextAt(367, 356, "0"), "");
  EXPECT_EQ(Untouched(390, 354, 420, 370), "");
  EXPECT_EQ(AnkTextAt(350, 376, "xxxxx"), "");
  EXPECT_EQ(YTicksAt({}), "");
  EXPECT_EQ(AnkTextAt(168, 343, "0"), "");
  EXPECT_EQ(AnkTextAt(160, 22, "yyyyy"), "");

  graphxy::ResetGraph();
  platform::screen.pixels.fill(kBackground);
  graphxy::SetScales(0, 100, -10, -20, 100, 0);
  DrawLinear();
  EXPECT_EQ(XTicksAt({180, 560}), "");
  EXPECT_EQ(AnkTextAt(177, 356, "0"), "");
  // The label "10" would stand in this block if a second tick were drawn.
  EXPECT_EQ(Untouched(200, 354, 230, 370), "");
  EXPECT_EQ(YTicksAt({298.333}, 0.5), "");  // the tick at 0 on the zero line
  EXPECT_EQ(Untouched(152, 310, 175, 330), "");
  EXPECT_EQ(AnkTextAt(168, 291, "0"), "");
}

TEST_F(LinearAxesTest, StepTooSmallToMoveTheValueDrawsOneTick) {
  // Adding 1e-12 to 30000 gives 30000 again in a double, so a loop that waits for the value to
  // pass xMax would never end.
  graphxy::SetScales(30000, 30001, 1e-12, 5, 100, 10);
  DrawLinear();
  EXPECT_EQ(XTicksAt({180, 560}), "");
  EXPECT_EQ(AnkTextAt(160, 354, "30000"), "");
}

// Pixels of the axis colour along a row (or column) strip.
int AxisPixels(bool alongRow, int at, int from, int to) {
  // Counts pixels and not runs, since dense ticks merge into one run. An empty range, with `from`
  // beyond `to`, gives 0.
  int n = 0;
  for (int i = from; i <= to; ++i) {
    n += (alongRow ? platform::ReadPixel(i, at) : platform::ReadPixel(at, i)) == 7;
  }
  return n;
}

// One axis of a case is dense and the other keeps the range 0 to 100; the test tells from the X
// range which one it is.
struct DenseCase {
  const char* name;
  double xMin, xMax, yMin, yMax;
  bool allDrawn;  // else the first tick only
};

TEST_F(LinearAxesTest, AxesOfMoreThanTheMostTicksDrawTheFirstOnly) {
  static_assert(graphxy::kMostTicks == 500000, "the ranges below count to the bound");
  // Step 0.25 throughout; the tick at 0 of an X range from below 0 counts
  // in both passes. Drawn whole only where both passes run: a tick costs
  // as much on either.
  const DenseCase cases[] = {
      {"X 0 ... 125000: 500001 ticks", 0, 125000, 0, 100, false},
      {"X -62500 ... 62499.5: 250001 + 249999 ticks", -62500, 62499.5, 0, 100, true},
      {"X -62500 ... 62499.75: 250001 + 250000 ticks", -62500, 62499.75, 0, 100, false},
      {"Y 0 ... 125000.1: 500001 ticks", 0, 100, 0, 125000.1, false},
      {"Y -125010 ... 2.75: 11 + 499989 ticks", 0, 100, -125010, 2.75, true},
      {"Y -125010 ... 3: 12 + 499989 ticks", 0, 100, -125010, 3, false},
  };
  for (const DenseCase& c : cases) {
    SCOPED_TRACE(c.name);
    graphxy::ResetGraph();
    platform::screen.pixels.fill(kBackground);
    const bool onX = c.xMin != 0 || c.xMax != 100;
    graphxy::SetScales(c.xMin, c.xMax, onX ? 0.25 : 10, c.yMin, c.yMax, onX ? 10 : 0.25);
    DrawLinear();
    const graphxy::GraphState& g = graphxy::graph;
    if (onX) {
      const int zero = floating::RoundInt(g.xOffset);
      // Ticks far below a pixel apart make one run across the frame.
      if (c.allDrawn) {
        // The columns leave out the frame's edges, so a full count can only come from the ticks.
        EXPECT_EQ(AxisPixels(true, 346, 182, 558), 558 - 182 + 1);
        char last[9];
        graphxy::RealLabel(c.xMax, 2, last);
        const int length = static_cast<int>(platform::TextLength(last));
        // Neighbouring labels overlap almost completely here, so the one at xMax is readable only
        // if nothing was drawn over it afterwards.
        EXPECT_EQ(AnkTextAt(560 - 4 * length, 356, last), "");
      } else {
        EXPECT_EQ(
            c.xMin < 0 ? XTicksAt({180, static_cast<double>(zero), 560}) : XTicksAt({180, 560}),
            "");
        EXPECT_EQ(AnkTextAt(zero - 3, 356, "0"), "");
        EXPECT_EQ(Untouched(zero + 10, 352, 639, 370), "");
      }
      EXPECT_EQ(AnkTextAt(350, 376, "xxxxx"), "");
    } else {
      const int zeroRow = floating::RoundInt(g.yOffset);
      if (c.allDrawn) {
        EXPECT_EQ(AxisPixels(false, 183, 42, 347), 347 - 42 + 1);
      } else {
        // The tick at 0 only: on the bottom edge, or on the zero line.
        EXPECT_EQ(AxisPixels(false, 183, zeroRow + 2, 347), 0);
        EXPECT_EQ(AxisPixels(false, 183, 42, zeroRow - 3), 0);
        EXPECT_EQ(AnkTextAt(168, zeroRow - 7, "0"), "");
        EXPECT_EQ(Untouched(100, 60, 175, zeroRow - 9), "");
      }
      // The zero line does not depend on the number of ticks; it appears even when the passes are
      // cut short.
      if (c.yMin < 0) {
        for (int x = 180; x <= 560; ++x) ASSERT_EQ(platform::ReadPixel(x, zeroRow), 7) << x;
      } else if (!c.allDrawn) {
        EXPECT_EQ(AnkTextAt(160, 22, "yyyyy"), "");  // else under the zero label
      }
    }
  }
}

TEST_F(LinearAxesTest, HugeRangesEndAtOnce) {
  // Each would take longer than any user waits, one tick at a time.
  graphxy::SetScales(0, 1e300, 0.5, 0, 1e300, 6.8);
  DrawLinear();
  EXPECT_EQ(XTicksAt({180, 560}), "");
  EXPECT_EQ(AxisPixels(false, 183, 42, 347), 0);

  // (103100 - 7) / 0.05 is over two million ticks. The frame carries its own mapping, so the bound
  // has to hold for a direct call as well, also with grid lines.
  const graphxy::XAxisFrame paper{390, 610, 430, 40, 7, 103100, 0.05, 0.0021340, 389.985, "v"};
  graphxy::LinearXAxis(paper, true);
  EXPECT_EQ(AnkTextAt(386, 436, "7"), "");
  EXPECT_EQ(Untouched(396, 431, 639, 452), "");
}

TEST_F(LinearAxesTest, TheBoundAsTheLoaderAsksForIt) {
  using graphxy::axes::XAxisTooDense;
  using graphxy::axes::YAxisTooDense;
  // X counts both ends, so 0 to 499999 is exactly 500000 ticks. Y leaves out the top limit: 0 to
  // 500000 still passes, and 500000.5 lets in one more.
  EXPECT_FALSE(XAxisTooDense(0, 499999, 1));
  EXPECT_TRUE(XAxisTooDense(0, 500000, 1));
  EXPECT_FALSE(XAxisTooDense(-250000, 249998, 1));
  EXPECT_TRUE(XAxisTooDense(-250000, 249999, 1));
  EXPECT_FALSE(YAxisTooDense(0, 500000, 1));
  EXPECT_TRUE(YAxisTooDense(0, 500000.5, 1));
  EXPECT_TRUE(YAxisTooDense(-500060, 2, 1));
  // The count axis: 0.005 up to 6 x 1.001, 1202 ticks, all drawn.
  EXPECT_FALSE(YAxisTooDense(0, 6 * 1.001, 0.005));
  EXPECT_TRUE(YAxisTooDense(0, 12345678901 * 1.001, 6.8));
  // The width of this range, 2e308, is more than a double can hold, so the answer must not depend
  // on xMax - xMin being finite.
  EXPECT_TRUE(XAxisTooDense(-1e308, 1e308, 32767));
  EXPECT_TRUE(YAxisTooDense(-1e308, 1e308, 32767));
  // Steps the axis stops on are not dense; a step too small to move the
  // value is, short of the range's end.
  EXPECT_FALSE(XAxisTooDense(0, 1e308, 0));
  EXPECT_FALSE(YAxisTooDense(0, 1e308, -1));
  EXPECT_TRUE(XAxisTooDense(30000, 30001, 1e-12));
  // From 2 to the power 53 on, adding 0.5 rounds back to the same double. That is dense if the end
  // lies further on, but not if the start is already the end.
  EXPECT_TRUE(XAxisTooDense(9007199254740992, 9007199254741992, 0.5));
  EXPECT_FALSE(XAxisTooDense(9007199254740992, 9007199254740992, 0.5));
  EXPECT_FALSE(XAxisTooDense(9007199254740990, 9007199254740992, 1));  // holds on the end
  // Steps the axis rejects with its range error: no arithmetic, no trap.
  EXPECT_FALSE(XAxisTooDense(1.7e308, 1.79e308, 1e308));
  EXPECT_FALSE(YAxisTooDense(0, 1.79e308, 1e308));
  // For Y the rounded step decides: 32767.5 becomes 32768, which the axis refuses, so it is not
  // called dense. 32767.4 stays at 32767 and the ticks are counted, about three million.
  EXPECT_FALSE(YAxisTooDense(0, 1e6, 32767.5));
  EXPECT_TRUE(YAxisTooDense(0, 1e11, 32767.4));
}

using LinearAxesDeathTest = LinearAxesTest;

TEST_F(LinearAxesDeathTest, NegativeTextPositionsAreRangeErrors) {
  // With the left edge at 10, the Y zero label would start at 10 - 8 - 4 = -2.
  graphxy::SetFrame(10, 300, 300, 50);
  EXPECT_EXIT(DrawLinear(), testing::ExitedWithCode(2),
              "run-time error: text position out of range");

  // Here the tick labels just fit, "10" starting at 20 - 16 - 4 = 0, and yMin = 1 leaves out the
  // zero label. Only the ten-character Y title, centred on the edge, would start at 20 - 40 = -20.
  graphxy::SetFrame(20, 300, 300, 50);
  graphxy::SetScales(0, 100, 10, 1, 100, 10);
  graphxy::SetTitles("x", "0123456789");
  EXPECT_EXIT(DrawLinear(), testing::ExitedWithCode(2),
              "run-time error: text position out of range");
}

TEST_F(LinearAxesDeathTest, StepsOutsideTheSixteenBitRange) {
  // A negative step beyond the range is an error too, although smaller negative steps merely stop
  // the pass. The messages differ because LinearXAxis checks the X step itself and the Y step
  // fails in RoundInt.
  for (double step : {32768.0, -32769.0, 1e300}) {
    graphxy::SetScales(0, 100, step, 0, 100, 10);
    EXPECT_EXIT(DrawLinear(), testing::ExitedWithCode(2),
                "run-time error: value out of range in LinearXAxis")
        << step;
  }
  graphxy::SetScales(0, 100, 10, 0, 100, 40000);
  EXPECT_EXIT(DrawLinear(), testing::ExitedWithCode(2),
              "run-time error: value out of range in RoundInt");
}

TEST_F(LinearAxesTest, LargestStepsStillDraw) {
  // X goes by the integer part of the step, so 32767.9 still passes; Y rounds, so it has to stay
  // below 32767.5. Both steps exceed the range and leave only the first tick.
  graphxy::SetScales(0, 100, 32767.9, 0, 100, 32767.4);
  DrawLinear();
  EXPECT_EQ(XTicksAt({180, 560}), "");
  EXPECT_EQ(AnkTextAt(168, 343, "0"), "");
}

}  // namespace
