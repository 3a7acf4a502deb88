// Finishing the paper: sorting, plotting positions, the value listing and
// the marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "floating/floating.h"
#include "paperfixture.h"
#include "platform/runtime/runtime.h"
#include "realconv/consolenum.h"

namespace {

using papertest::AnyIn;
using papertest::Console;
using papertest::CountColour;
using papertest::Cursor;
using papertest::Pixel;
using probpaper::paper;
using testsupport::Sjis;

using FinishTest = papertest::PaperTest;

// The title at column 20 of row 0, then the cursor home, as the console receives it.
const std::string kTitleLine = Cursor(20, 0) + "main title" + Cursor(0, 0);

// The number takes 3 places and the value 4 digits: 42 as the first value gives "  1 4.200E+1".
std::string ListLine(int i, double x) {
  return realconv::IntText(i, 3) + realconv::RealText(x, 4, 8) + "\r\n";
}
const std::string kTooBig = Sjis("y[%] が大きすぎる ") + "\r\n";
const std::string kTooSmall = Sjis("y[%] が小さすぎる ") + "\r\n";

// Reads the paper's offset and scale as they are now, so it must be called while the paper the
// marks were drawn on is still set.
int Ix(xreal::Real x) {
  return floating::RoundInt(paper.xOffset + paper.xScale * x);
}
// Goes through PercentRow, as the program does, so some tests also pin the row as a plain number:
// 50 percent is 235, 0.5 is 430 and 99.5 is 40.
int Iy(xreal::Real percent) {
  return floating::RoundInt(probpaper::PercentRow(percent));
}

// Every pixel of colour 6 lies within 2 pixels of one of the points.
bool OnlyMarksAt(const std::vector<std::pair<int, int>>& points) {
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      // Colour 6 is kept for marks here: a finished paper without marks has no pixel of it, which
      // the tests for one value and for none check.
      if (Pixel(x, y) != 6) continue;
      bool near = false;
      // 2 is the outer radius of the circle, the largest mark, so each point allows a square of 5
      // by 5 pixels.
      for (auto [px, py] : points) near |= std::abs(x - px) <= 2 && std::abs(y - py) <= 2;
      if (!near) return false;
    }
  // Also true when nothing was drawn, so it shows only that there are no stray marks; MarkAt is
  // needed to show that the expected ones are there.
  return true;
}

// A circle mark (radii 1 and 2) around the point.
bool MarkAt(int ix, int iy) {
  // Looks at the four ends of the outer circle and one pixel of the inner. Only set pixels are
  // asked for, so marks that overlap do not disturb it.
  return Pixel(ix + 2, iy) == 6 && Pixel(ix - 2, iy) == 6 && Pixel(ix, iy + 2) == 6 &&
         Pixel(ix, iy - 2) == 6 && Pixel(ix + 1, iy) == 6;
}

// The console text of FinishPaper for sorted values with the listing
// messages (index: text after that value's line).
std::string Listing(const std::vector<double>& sorted, const std::map<int, std::string>& after) {
  // The cursor goes to row 4 once before the list and again before value 1, so with two or more
  // values the sequence stands there twice.
  std::string s = kTitleLine + Cursor(0, 4);
  const int n = static_cast<int>(sorted.size());
  for (int i = 1; i <= n - 1; ++i) {
    // Only values before the last restart the rows. With 21 values the last one follows number 20
    // directly, without a new cursor move.
    if ((i - 1) % 20 == 0) s += Cursor(0, 4);
    s += ListLine(i, sorted[i - 1]);
    if (after.count(i)) s += after.at(i);
  }
  // The last value stands outside the loop: its percentage is always 100, it is not plotted, and
  // so no message can follow its line.
  if (n > 0) s += ListLine(n, sorted[n - 1]);
  return s + kTitleLine;
}

// The first title line comes from drawing the paper; the finish text brings its own. The whole
// console is compared, so it must be empty before the paper is drawn.
void ExpectConsoleAfterPaper(const std::string& finish) {
  EXPECT_EQ(Console(), kTitleLine + finish);
}

TEST_F(FinishTest, OneValueIsListedAndNotPlotted) {
  DriverPaper();
  Draw({42});
  ExpectConsoleAfterPaper(kTitleLine + Cursor(0, 4) + "  1 4.200E+1\r\n" + kTitleLine);
  EXPECT_EQ(CountColour(6), 0);
  // 1 / 1 * 100. Finishing sets the count back to 0 but leaves the entries in the store, which is
  // how the tests can still read them.
  EXPECT_EQ(paper.values[0].p, 100);
  EXPECT_EQ(paper.count, 0);
}

TEST_F(FinishTest, NoValueListsNothing) {
  DriverPaper();
  Draw({});
  ExpectConsoleAfterPaper(kTitleLine + Cursor(0, 4) + kTitleLine);
  EXPECT_EQ(CountColour(6), 0);
}

TEST_F(FinishTest, TwoValuesGiveOneMarkOnTheFiftyPercentLine) {
  DriverPaper();
  // Given in falling order, so that the percentages below also show that sorting comes first: 42
  // gets 1 / 2 * 100 and 50 gets 100.
  Draw({50, 42});
  ExpectConsoleAfterPaper(Listing({42, 50}, {}));
  EXPECT_EQ(paper.values[0].x, 42);
  EXPECT_EQ(paper.values[0].p, 50);
  EXPECT_EQ(paper.values[1].p, 100);
  EXPECT_EQ(Iy(50), 235);
  EXPECT_TRUE(MarkAt(Ix(42), 235));
  EXPECT_TRUE(OnlyMarksAt({{Ix(42), 235}}));
}

TEST_F(FinishTest, ThreeValuesGiveTwoMarks) {
  DriverPaper();
  Draw({62, 50, 42});
  ExpectConsoleAfterPaper(Listing({42, 50, 62}, {}));
  EXPECT_NEAR(paper.values[0].p.ToDouble(), 100.0 / 3, 1e-12);
  EXPECT_NEAR(paper.values[1].p.ToDouble(), 200.0 / 3, 1e-12);
  EXPECT_EQ(paper.values[2].p, 100);
  EXPECT_TRUE(MarkAt(Ix(42), Iy(paper.values[0].p)));
  EXPECT_TRUE(MarkAt(Ix(50), Iy(paper.values[1].p)));
  EXPECT_TRUE(OnlyMarksAt({{Ix(42), Iy(paper.values[0].p)}, {Ix(50), Iy(paper.values[1].p)}}));
}

TEST_F(FinishTest, FortyFiveValuesRestartTheListingEveryTwenty) {
  std::vector<double> values;
  // The values 85 down to 41, so value number i of the sorted list is 40 + i.
  for (int i = 45; i >= 1; --i) values.push_back(40 + i);
  DriverPaper();
  Draw(values);
  std::vector<double> sorted(values.rbegin(), values.rend());
  const std::string listing = Listing(sorted, {});
  ExpectConsoleAfterPaper(listing);
  // Rows 4 to 23 take values 1 to 20, then 21 to 40 over them, then 41 to
  // 44 and 45 on row 8: the cursor goes back to row 4 before 1, 21 and 41.
  std::size_t at = 0, homes = 0;
  while ((at = listing.find(Cursor(0, 4), at)) != std::string::npos) ++homes, ++at;
  // Three restarts and the one cursor move before the list.
  EXPECT_EQ(homes, 4u);
  EXPECT_NE(listing.find(Cursor(0, 4) + ListLine(41, 81)), std::string::npos);
  EXPECT_NE(listing.find(ListLine(44, 84) + ListLine(45, 85) + kTitleLine), std::string::npos);
}

TEST_F(FinishTest, TwoHundredValuesPutTheSmallestOnTheBottomEdge) {
  std::vector<double> values;
  for (int i = 1; i <= 200; ++i) values.push_back(40 + 0.25 * i);
  DriverPaper(0.5);
  Draw(values);
  ExpectConsoleAfterPaper(Listing(values, {}));
  // 1 / 200 * 100 is exactly the paper's lowest percentage, and 199 / 200 exactly its highest.
  // Both limits belong to the paper, so neither value gets a message.
  EXPECT_EQ(paper.values[0].p, 0.5);
  EXPECT_EQ(paper.values[198].p, 99.5);
  EXPECT_EQ(Iy(0.5), 430);
  EXPECT_EQ(Pixel(Ix(40.25), 432), 6);  // the circle's foot below the edge
  EXPECT_TRUE(AnyIn(6, Ix(40.25) - 2, 428, Ix(40.25) + 2, 432));
}

TEST_F(FinishTest, TwoHundredAndOneValuesFallOffBothEnds) {
  std::vector<double> values;
  for (int i = 1; i <= 201; ++i) values.push_back(40 + 0.25 * i);
  DriverPaper(0.5);
  Draw(values);
  // 1 / 201 is 0.4975 percent and 200 / 201 is 99.502, each just outside 0.5 to 99.5. Value 201
  // stands at 100 percent and is listed without a message.
  ExpectConsoleAfterPaper(Listing(values, {{1, kTooSmall}, {200, kTooBig}}));
  EXPECT_LT(paper.values[0].p, 0.5);
  EXPECT_GT(paper.values[199].p, 99.5);
}

// The percentage is the nearest double to i / n * 100, rounded once: the
// bits where rounding the quotient first gives the next double.
TEST_F(FinishTest, PercentagesAreRoundedOnce) {
  const struct {
    int n, i;
    double p;
  } cases[] = {
      {3, 1, 0x1.0aaaaaaaaaaabp+5},  // 33.333333333333336, not ...29
      {6, 5, 0x1.4d55555555555p+6},  // 83.333333333333329, not ...43
      {7, 2, 0x1.c924924924925p+4},  // 28.571428571428573, not ...69
      {71, 1, 0x1.689039b0ad120p+0}, {71, 70, 0x1.8a5dbf193d4bbp+6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " of " + std::to_string(c.n));
    // The fixture is set up once for the whole test, not for each case, so the paper of the case
    // before has to be cleared here.
    probpaper::ResetPaper();
    DriverPaper();
    std::vector<double> values;
    for (int i = 1; i <= c.n; ++i) values.push_back(40 + 0.5 * i);
    Draw(values);
    // Compared by bits: the wrong result is the neighbouring double, about 7e-15 away at 33, which
    // the 1e-12 tolerance used in other tests would let pass.
    EXPECT_EQ(paper.values[c.i - 1].p.Bits(), xreal::Real(c.p).Bits());
  }
}

// minPercent the double just above 100 / 71: the smallest of 71 values lies
// below it and gets no mark, the second largest lies on 100 - minPercent
// and gets one.
TEST_F(FinishTest, SeventyOneValuesOnAPaperFromOneSeventyFirst) {
  std::vector<double> values;
  for (int i = 1; i <= 71; ++i) values.push_back(40 + 0.5 * i);
  // Written out in full so that the literal is exactly this double and not its neighbour, 100 / 71
  // itself.
  DriverPaper(1.4084507042253522346442196067073382437229156494140625);
  Draw(values);
  ExpectConsoleAfterPaper(Listing(values, {{1, kTooSmall}}));
  std::vector<std::pair<int, int>> marks;
  // Value 1 is below the paper and value 71 is at 100 percent, which leaves 2 to 70 with marks.
  for (int i = 2; i <= 70; ++i) marks.push_back({Ix(values[i - 1]), Iy(paper.values[i - 1].p)});
  EXPECT_TRUE(OnlyMarksAt(marks));
  EXPECT_FALSE(AnyIn(6, Ix(40.5) - 2, 420, Ix(40.5) + 2, 440));
  // The last mark is value 70, at 70 / 71 or about 98.59 percent, on the upper limit itself.
  EXPECT_TRUE(MarkAt(marks.back().first, marks.back().second));
}

TEST_F(FinishTest, EqualValuesStackAtOneColumn) {
  DriverPaper();
  Draw({60, 70, 60, 60, 60, 60});
  // The percentage follows from the place in the sorted list, not from the value, so the five 60s
  // get 1/6 to 5/6 of 100 and stand above each other in one column. The 70 takes the sixth place,
  // at 100.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(paper.values[i].x, 60);
    EXPECT_NEAR(paper.values[i].p.ToDouble(), (i + 1) * 100.0 / 6, 1e-12);
    EXPECT_TRUE(MarkAt(Ix(60), Iy(paper.values[i].p))) << i;
  }
  EXPECT_EQ(paper.values[5].x, 70);
}

TEST_F(FinishTest, SortIsAscending) {
  DriverPaper();
  probpaper::DrawPaper(false, true);
  for (double v : {5.0, -1.0, 3.0, 3.0, 9.5, 0.0, -7.25}) probpaper::AddValue(v);
  probpaper::SortValues();
  const double want[] = {-7.25, -1, 0, 3, 3, 5, 9.5};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(paper.values[i].x, want[i]) << i;
}

// Sorts the first n entries of the store and checks it, bit for bit and
// entry for entry, against the exact comparison's sort of the same store.
void SortsAsTheExactComparison(int n, const std::string& what) {
  // Sets the count directly, as the callers have already filled the whole store.
  paper.count = static_cast<std::int16_t>(n);
  // A copy, taken before SortValues changes the store.
  auto exact = paper.values;
  // std::sort promises no order among equal entries. The result matches entry for entry only if
  // SortValues decides each comparison in the same way and moves entries alike.
  std::sort(exact.begin(), exact.begin() + n,
            [](const probpaper::ValueEntry& a, const probpaper::ValueEntry& b) {
              return xreal::Ext(a.x) < xreal::Ext(b.x);
            });
  probpaper::SortValues();
  // Runs over the whole store, not just the first n, so that a sort touching entries past the
  // count is noticed.
  for (int i = 0; i < probpaper::kMaxValues; ++i) {
    // Bits tell -0 from +0, which == would take as equal.
    ASSERT_EQ(paper.values[i].x.Bits(), exact[i].x.Bits()) << what << ", entry " << i;
    ASSERT_EQ(paper.values[i].p.Bits(), exact[i].p.Bits()) << what << ", entry " << i;
  }
}

// The sort's keys make the comparisons of the exact one, so the store ends
// up the same bit for bit: where -0 meets +0, where values repeat, and in
// the order of the entries of one value (their p marks where each went).
TEST_F(FinishTest, SortLeavesTheStoreOfTheExactComparison) {
  // The two zeros compare equal but differ in their bits; the others bring both signs, very large
  // values, and the smallest normal and subnormal ones.
  const double few[] = {0.0,
                        -0.0,
                        1,
                        -1,
                        0.5,
                        -0.5,
                        42,
                        1e300,
                        -1e300,
                        std::numeric_limits<double>::min(),
                        -std::numeric_limits<double>::min(),
                        std::numeric_limits<double>::denorm_min()};
  // A fixed seed, so a failure comes back with the same values on the next run.
  std::mt19937_64 random(0x5eed7000);
  // Takes 64 random bits as a double and draws again for NaN or infinity, so that all magnitudes
  // and both signs turn up.
  const auto anyFinite = [&] {
    for (;;) {
      const double d = std::bit_cast<double>(random());
      if (std::isfinite(d)) return d;
    }
  };
  for (bool repeats : {true, false}) {
    // 0 and 1 leave nothing to sort; 1001 is the full store.
    for (int n : {0, 1, 2, 3, 16, 17, 100, 1001}) {
      for (int i = 0; i < probpaper::kMaxValues; ++i) {
        const double x = repeats ? few[random() % std::size(few)] : anyFinite();
        // The index goes in as the percentage and so marks each entry, which makes a swap of two
        // equal values visible.
        paper.values[i] = {x, i};
      }
      // An ASSERT inside the helper leaves only the helper; this wrapper ends the test as well,
      // instead of repeating the failure for each size.
      ASSERT_NO_FATAL_FAILURE(SortsAsTheExactComparison(n, std::to_string(n) + " values"));
    }
  }
}

// Repeated values as a data file has them, entries of one value alike
// (their percentages not set yet) or not (-0 and +0, stale percentages):
// the store is again that of the exact comparison, bit for bit.
TEST_F(FinishTest, SortOfRepeatedValuesLeavesTheSameStore) {
  struct Case {
    const char* name;
    std::vector<double> values;
    // True gives all entries the percentage 0, so equal values cannot be told apart unless their
    // zeros differ in sign; false spreads 0, 1 and 2 over them.
    bool samePercent;
  };
  const Case cases[] = {
      {"tenths, alike", {75.5, 100.1, 99.9, 100.1, 75.5, 125, 0.1, 99.9}, true},
      {"one value, alike", {3.25}, true},
      {"zeros of one sign, alike", {0.0, 1, 0.0, -1, 0.0}, true},
      {"-0 among +0", {0.0, -0.0, 1, 0.0, -0.0, -1}, true},
      {"tenths, percentages differ", {75.5, 100.1, 99.9, 100.1, 75.5, 125, 0.1, 99.9}, false},
  };
  std::mt19937_64 random(0x5eed7100);
  for (const Case& c : cases) {
    for (int n : {2, 17, 1001}) {
      for (int i = 0; i < probpaper::kMaxValues; ++i) {
        // Draws from at most eight values, so a store of 1001 entries holds long runs of equal
        // ones.
        paper.values[i] = {c.values[random() % c.values.size()], c.samePercent ? 0 : i % 3};
      }
      ASSERT_NO_FATAL_FAILURE(
          SortsAsTheExactComparison(n, std::string(c.name) + ", " + std::to_string(n)));
    }
  }
}

// Thrown by the error trap to get out of SortValues and back into the test, carrying the message
// of the run-time error.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST_F(FinishTest, SortOfAnInfinityIsAnInvalidOperation) {
  platform::SetRunTimeErrorTrap([](const char* what) { throw Fault(what); });
  probpaper::AddValue(1);
  // Outside the try: adding an infinity must raise nothing, and only the sort may find fault with
  // it.
  probpaper::AddValue(std::numeric_limits<double>::infinity());
  std::string fault;
  try {
    probpaper::SortValues();
  } catch (const Fault& f) {
    fault = f.what();
  }
  // The trap is global, so it is taken off again before another test runs.
  platform::SetRunTimeErrorTrap(nullptr);
  EXPECT_EQ(fault, "invalid floating-point operation");
}

TEST_F(FinishTest, MarkTypeFiveListsButDrawsNothing) {
  DriverPaper();
  // 5 is none of the marks that are drawn: the values are still sorted and listed, without a
  // message for each missing mark.
  Draw({42, 50, 62, 70}, 5);
  ExpectConsoleAfterPaper(Listing({42, 50, 62, 70}, {}));
  EXPECT_EQ(CountColour(6), 0);
}

TEST_F(FinishTest, WaitingKeysAreDiscarded) {
  DriverPaper();
  probpaper::DrawPaper(false, true);
  probpaper::AddValue(42);
  probpaper::AddValue(50);
  // FinishPaper is called directly here so that the keys can be set waiting between the last value
  // and the finish.
  platform::UseFakeKeys("xyz", "");
  probpaper::FinishPaper(probpaper::MarkCircle, 6);
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(FinishTest, RepeatedFinishStartsAfresh) {
  DriverPaper();
  Draw({42, 50});
  // Drops the text of the first paper, so that the comparison covers the second alone.
  Console().clear();
  Draw({60});
  // The single value is number 1 again: the two of the paper before are not carried over. The
  // first title line is from drawing the paper, the second from finishing it.
  EXPECT_EQ(Console(), kTitleLine + kTitleLine + Cursor(0, 4) + "  1 6.000E+1\r\n" + kTitleLine);
}

// The pixels of colour `colour` around (ix, iy), as offsets.
std::set<std::pair<int, int>> MarkPixels(int ix, int iy, int colour) {
  // Scans the whole screen, so a stray pixel far from the mark shows up as a large offset and
  // breaks the comparison.
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x)
      if (Pixel(x, y) == colour) found.insert({x - ix, y - iy});
  return found;
}

class MarkTest : public FinishTest {
 protected:
  // Draws a paper for its scales, then wipes pixels and console, so that the tests see only what
  // PlotMark leaves. The wiping has to come last, since DrawPaper writes to both.
  void SetUp() override {
    FinishTest::SetUp();
    DriverPaper();
    probpaper::DrawPaper(false, true);
    platform::screen.pixels.fill(0);
    Console().clear();
  }
};

TEST_F(MarkTest, Shapes) {
  using Offsets = std::set<std::pair<int, int>>;
  // Column and row of the mark at x = 50 and 50 percent; the column is pinned as a number and
  // checked against Ix.
  const int ix = 434, iy = Iy(50);
  ASSERT_EQ(Ix(50), ix);

  // Two diagonal crosses of 3 by 3 pixels, the second one row higher: the first five offsets are
  // the one, the other five are the same with y less by 1.
  probpaper::PlotMark(probpaper::MarkCross, 6, 50, 50);
  EXPECT_EQ(MarkPixels(ix, iy, 6), (Offsets{{-1, -1},
                                            {0, 0},
                                            {1, 1},
                                            {1, -1},
                                            {-1, 1},
                                            {-1, -2},
                                            {0, -1},
                                            {1, 0},
                                            {1, -2},
                                            {-1, 0}}));
  // Wiped before each mark, or the pixels of the one before would be counted with it.
  platform::screen.pixels.fill(0);
  probpaper::PlotMark(probpaper::MarkSquare, 6, 50, 50);
  EXPECT_EQ(MarkPixels(ix, iy, 6),
            (Offsets{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
  platform::screen.pixels.fill(0);
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 50);
  EXPECT_EQ(MarkPixels(ix, iy, 6), (Offsets{{0, 0}}));

  platform::screen.pixels.fill(0);
  probpaper::PlotMark(probpaper::MarkTriangle, 6, 50, 50);
  // Only the tip, the full base and the two empty upper corners are fixed; the middle row is left
  // open, within one pixel of the point.
  Offsets triangle = MarkPixels(ix, iy, 6);
  for (auto p : Offsets{{0, -1}, {-1, 1}, {0, 1}, {1, 1}}) EXPECT_EQ(triangle.count(p), 1u);
  for (auto p : Offsets{{-1, -1}, {1, -1}}) EXPECT_EQ(triangle.count(p), 0u);
  for (auto [x, y] : triangle) EXPECT_TRUE(std::abs(x) <= 1 && std::abs(y) <= 1);

  platform::screen.pixels.fill(0);
  probpaper::PlotMark(probpaper::MarkCircle, 6, 50, 50);
  // The ends of both radii must be set and the centre empty. The slanting pixels between them are
  // left open, within the outer radius.
  Offsets circle = MarkPixels(ix, iy, 6);
  for (auto p : Offsets{{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    EXPECT_EQ(circle.count(p), 1u);
  EXPECT_EQ(circle.count({0, 0}), 0u);
  for (auto [x, y] : circle) EXPECT_TRUE(std::abs(x) <= 2 && std::abs(y) <= 2);

  platform::screen.pixels.fill(0);
  // Numbers that name no mark draw nothing and say nothing.
  probpaper::PlotMark(5, 6, 50, 50);
  probpaper::PlotMark(200, 6, 50, 50);
  EXPECT_EQ(CountColour(6), 0);
  EXPECT_EQ(Console(), "");
}

TEST_F(MarkTest, PercentagesOffThePaperAreReported) {
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 99.6);
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 0.4);
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 99.5);
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 0.5);
  // 99.6 and 0.4 are off the paper, each with its message; the limits 99.5 and 0.5 still belong to
  // it and are silent.
  EXPECT_EQ(Console(), kTooBig + kTooSmall);
  // With 0 given as the row, the offsets are true screen rows. Exactly two pixels also means that
  // the two reported percentages left none.
  EXPECT_EQ(MarkPixels(434, 0, 6), (std::set<std::pair<int, int>>{{0, Iy(0.5)}, {0, Iy(99.5)}}));
  EXPECT_EQ(Iy(0.5), 430);
  EXPECT_EQ(Iy(99.5), 40);
}

TEST_F(MarkTest, SpecialRowsAndColumns) {
  // Below the frame: a fixed depth under it.
  paper.pScale = -100;
  // The scale is changed by hand to push the 50 percent row off the paper, first below the frame
  // and then, with 1000, above the screen's top rows.
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 50);
  EXPECT_EQ(Pixel(434, 473), 6);
  // Above row 2: row 5 in the next colour.
  paper.pScale = 1000;
  probpaper::PlotMark(probpaper::MarkDot, 6, 50, 50);
  // Colour 7 is the 6 asked for plus one.
  EXPECT_EQ(Pixel(434, 5), 7);
  // A column of exactly 0 or beyond 32767: the frame's left edge.
  paper.pScale = 390 / (12.58 - 7.426);
  // With offset 0 and scale 1 the column is the value itself, so 0 and 40000 reach the two cases
  // directly.
  paper.xOffset = 0;
  paper.xScale = 1;
  platform::screen.pixels.fill(0);
  probpaper::PlotMark(probpaper::MarkDot, 6, 0, 50);
  probpaper::PlotMark(probpaper::MarkDot, 6, 40000, 60);
  EXPECT_EQ(Pixel(390, Iy(50)), 6);
  EXPECT_EQ(Pixel(390, Iy(60)), 6);
  // Two pixels in all: both marks were moved to the edge and neither was drawn a second time
  // elsewhere.
  EXPECT_EQ(CountColour(6), 2);
  EXPECT_EQ(Console(), "");
}

TEST_F(MarkTest, ValueLeftOfTheScreenGetsNoMarkAndTheRunGoesOn) {
  // Unlike a column of exactly 0, a negative one is not moved to the frame: it is reported and
  // left out, and the next mark is drawn as usual.
  probpaper::PlotMark(probpaper::MarkCircle, 6, -100, 50);
  EXPECT_EQ(Console(), Sjis("x が小さすぎる ") + "\r\n");
  EXPECT_EQ(CountColour(6), 0);
  probpaper::PlotMark(probpaper::MarkCircle, 6, 50, 50);
  EXPECT_TRUE(MarkAt(434, Iy(50)));
}

using FinishDeathTest = FinishTest;

TEST_F(FinishDeathTest, StoreHoldsAThousandAndOneValues) {
  DriverPaper();
  probpaper::DrawPaper(false, true);
  // The values run from 40 to 89 and repeat; only their number matters here.
  for (int i = 0; i < 1001; ++i) probpaper::AddValue(40 + i % 50);
  EXPECT_EQ(paper.count, 1001);
  // Runs in a child process, so the exit with status 2 does not end the test program; the message
  // is looked for in the child's stderr.
  EXPECT_EXIT(probpaper::AddValue(50), testing::ExitedWithCode(2),
              "run-time error: paper: more than 1001 values");
}

}  // namespace
