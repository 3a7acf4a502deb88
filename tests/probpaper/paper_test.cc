// The paper's set-up, its probability scale and its grid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "paperfixture.h"

namespace {

using papertest::AnyIn;
using papertest::Console;
using papertest::Pixel;
using papertest::RowsOf;
using probpaper::paper;
using probpaper::PaperValue;

using PaperTest = papertest::PaperTest;

TEST_F(PaperTest, InitialState) {
  EXPECT_EQ(paper.left, 180);
  EXPECT_EQ(paper.right, 560);
  EXPECT_EQ(paper.bottom, 350);
  EXPECT_EQ(paper.top, 40);
  EXPECT_EQ(paper.xMin, 0);
  EXPECT_EQ(paper.xMax, 100);
  EXPECT_EQ(paper.xStep, 10);
  EXPECT_EQ(platform::TextView(paper.mainTitle), "");
  EXPECT_EQ(platform::TextView(paper.xTitle), "xxxxx");
  EXPECT_EQ(platform::TextView(paper.yTitle), "yyyyy");
  EXPECT_EQ(paper.count, 0);
  const auto& t = paper.percentTable;
  EXPECT_EQ(t[0].percent, 0.05);
  EXPECT_EQ(t[0].paperValue, 6.712);
  EXPECT_EQ(t[53].percent, 50);
  EXPECT_EQ(t[53].paperValue, 10);
  EXPECT_EQ(t[105].percent, 99.9);
  EXPECT_EQ(t[105].paperValue, 13.09);
  for (int i = 1; i < probpaper::kPercentRows; ++i) {
    EXPECT_LT(t[i - 1].percent, t[i].percent) << i;
    EXPECT_LT(t[i - 1].paperValue, t[i].paperValue) << i;
  }
  for (int i = probpaper::kPercentRows; i < probpaper::kPercentTableSize; ++i) {
    EXPECT_EQ(t[i].percent, 0);
    EXPECT_EQ(t[i].paperValue, 0);
  }
}

TEST_F(PaperTest, PlaceOrdersTheEdges) {
  probpaper::SetPaperPlace(610, 390, 430, 40);
  EXPECT_EQ(paper.left, 390);
  EXPECT_EQ(paper.right, 610);
  EXPECT_EQ(paper.bottom, 430);
  EXPECT_EQ(paper.top, 40);
  probpaper::SetPaperPlace(-5, -20, -1, -300);
  EXPECT_EQ(paper.left, -20);
  EXPECT_EQ(paper.right, -5);
  EXPECT_EQ(paper.bottom, -1);
  EXPECT_EQ(paper.top, -300);
}

TEST_F(PaperTest, ParamsAreStoredInOrder) {
  probpaper::SetPaperParams(1, 2, 3, 0.5, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(paper.xMin, 1);
  EXPECT_EQ(paper.xMax, 2);
  EXPECT_EQ(paper.xStep, 3);
  EXPECT_EQ(paper.minPercent, 0.5);
  EXPECT_EQ(paper.maxPercent, 99.5);
  EXPECT_EQ(paper.hmin, 5);
  EXPECT_EQ(paper.hmax, 6);
  EXPECT_EQ(paper.hdiv, 7);
  EXPECT_EQ(paper.hgdiv, 8);
  EXPECT_EQ(paper.hn_max, 9);
  EXPECT_EQ(paper.hndiv, 10);
}

TEST_F(PaperTest, TitlesAreCopiedWhole) {
  std::array<char, 67> full;
  full.fill('A');
  std::array<char, 67> sjis{};
  const std::string text = testsupport::Sjis("正規確率紙");
  std::copy(text.begin(), text.end(), sjis.begin());
  probpaper::SetPaperTitles(full, sjis, "");
  EXPECT_EQ(platform::TextView(paper.mainTitle), std::string(67, 'A'));
  EXPECT_EQ(platform::TextView(paper.xTitle), text);
  EXPECT_EQ(platform::TextView(paper.yTitle), "");
  probpaper::SetPaperTitles("a", "b", "[%]");
  EXPECT_EQ(platform::TextView(paper.mainTitle), "a");
  EXPECT_EQ(paper.mainTitle[1], '\0');
  EXPECT_EQ(platform::TextView(paper.yTitle), "[%]");
}

TEST_F(PaperTest, PaperValueInterpolatesTheTable) {
  EXPECT_NEAR(PaperValue(0.5).ToDouble(), 10, 1e-12);
  EXPECT_NEAR(PaperValue(0.005).ToDouble(), 7.426, 1e-12);
  EXPECT_NEAR(PaperValue(0.0001).ToDouble(), 6.552, 1e-12);
  EXPECT_NEAR(PaperValue(0).ToDouble(), 6.512, 1e-12);
  EXPECT_NEAR(PaperValue(0.001).ToDouble(), 6.912, 1e-12);
  EXPECT_NEAR(PaperValue(0.0075).ToDouble(), (7.426 + 7.676) / 2, 1e-12);
  EXPECT_NEAR(PaperValue(0.998).ToDouble(), 12.58 + (99.8 - 99.5) * (13.09 - 12.58) / 0.4, 1e-12);
  EXPECT_NEAR(PaperValue(0.999).ToDouble(), 13.09, 1e-12);
  EXPECT_EQ(Console(), "");
}

TEST_F(PaperTest, PaperValueAboveTheTableIsTooBig) {
  EXPECT_EQ(PaperValue(0.9991), 20.0);
  EXPECT_EQ(Console(), "too big");
  EXPECT_EQ(PaperValue(1.5), 20.0);
  EXPECT_EQ(Console(), "too bigtoo big");
}

// PaperValue by the plain reading: the first row from 1 up (105 at the
// latest) whose percent is not below 100 q in exact comparison, then the
// line through it and the row before.
xreal::Real PaperValueByScan(xreal::Real q) {
  using xreal::Ext;
  const auto& t = paper.percentTable;
  const Ext scaled = 100 * Ext(q);
  int i = 1;
  while (i < probpaper::kPercentRows - 1 && !(scaled <= t[i].percent)) ++i;
  return t[i - 1].paperValue + (scaled - t[i - 1].percent) *
                                   (t[i].paperValue - t[i - 1].paperValue) /
                                   (t[i].percent - t[i - 1].percent);
}

// On the table as it stands and on one with rows changed.
TEST_F(PaperTest, PaperValueAgreesWithThePlainReading) {
  for (bool changed : {false, true}) {
    if (changed) {
      paper.percentTable[50].paperValue = 9.99;
      paper.percentTable[71].percent = 67.5;
    }
    std::vector<double> qs = {0.0, -0.0, -0.5, -1e-300, 1e-300, 0x1p-1022, 0x1p-1074, 0.999};
    // Each row's percent / 100 and its neighbours, where the row changes.
    for (int i = 0; i < probpaper::kPercentRows; ++i) {
      const double q = xreal::Real(xreal::Ext(paper.percentTable[i].percent) / 100).ToDouble();
      double down = q, up = q;
      for (int k = 0; k < 3; ++k) {
        qs.push_back(down);
        qs.push_back(up);
        down = std::nextafter(down, 0.0);
        up = std::nextafter(up, 1.0);
      }
    }
    std::mt19937_64 random(0x5eed8000);
    for (int i = 0; i < 20000; ++i)
      qs.push_back(0.999 * static_cast<double>(random() >> 11) * 0x1p-53);
    for (double q : qs) {
      if (q > 0.999) continue;
      ASSERT_EQ(PaperValue(q).Bits(), PaperValueByScan(q).Bits())
          << q << (changed ? ", changed" : "");
    }
  }
  EXPECT_EQ(Console(), "");
}

// Rows of the percent lines, from the scale of the driver's frame.
int Row(int k) {
  return static_cast<int>(probpaper::PercentRow(k).ToDouble());
}

TEST_F(PaperTest, UsageExampleGrid) {
  DriverPaper(0.5);
  probpaper::DrawPaper(false, true);
  EXPECT_NEAR(paper.pScale.ToDouble(), 390 / (12.58 - 7.426), 1e-9);
  EXPECT_NEAR(paper.xScale.ToDouble(), 4.4, 1e-12);
  EXPECT_NEAR(paper.xOffset.ToDouble(), 390 - 4.4 * 40, 1e-9);
  const struct { int k, row; } lines[] = {{50, 235}, {1, 411}, {99, 58}, {10, 332}, {90, 138}};
  for (const auto& line : lines) {
    EXPECT_EQ(Row(line.k), line.row) << line.k << " %";
    for (int x = 390; x <= 610; ++x) {
      ASSERT_EQ(Pixel(x, line.row), 2) << line.k << " % at x " << x;
      ASSERT_EQ(Pixel(x, line.row + 1), 2) << line.k << " % at x " << x;
    }
    EXPECT_EQ(Pixel(389, line.row), 7);  // the frame's left edge
  }
  EXPECT_EQ(Console(), papertest::Cursor(20, 0) + "main title" + papertest::Cursor(0, 0));
}

// Which lines a paper draws, in which colour, at column 400 (between the
// value axis' grid lines).
void ExpectGrid(const std::vector<int>& majors, const std::vector<int>& minors) {
  std::set<int> majorRows;
  for (int k : majors) {
    majorRows.insert(Row(k));
    majorRows.insert(Row(k) + 1);
  }
  EXPECT_EQ(RowsOf(2, 400), majorRows);
  for (int k : minors) {
    EXPECT_EQ(Pixel(400, Row(k)), 7) << k << " %";
    EXPECT_EQ(Pixel(605, Row(k)), 7) << k << " %";
  }
}

// Labels stand 4 pixels left of the frame: ink in the label's cells, none
// in the cells left of it.
void ExpectLabels(const std::vector<int>& labelled, const std::vector<int>& unlabelled) {
  for (int k : labelled) {
    const int n = k < 10 ? 1 : 2;
    const int y = Row(k) - 7;
    EXPECT_TRUE(AnyIn(7, 390 - 8 * n - 4, y, 385, y + 15)) << k << " %";
    EXPECT_FALSE(AnyIn(7, 390 - 8 * n - 12, y + 2, 390 - 8 * n - 5, y + 13)) << k << " %";
  }
  for (int k : unlabelled) {
    const int y = Row(k);
    EXPECT_FALSE(AnyIn(7, 366, y - 1, 385, y + 1)) << k << " %";
  }
}

TEST_F(PaperTest, GridForHalfAPercent) {
  DriverPaper(0.5);
  probpaper::DrawPaper(false, true);
  ExpectGrid({1, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99},
             {2, 3, 4, 6, 7, 8, 9, 12, 14, 16, 18, 22, 48, 52, 78, 81, 82, 89, 91, 94, 96, 97, 98});
  ExpectLabels({1, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99}, {2, 3, 14, 24, 86});
  // Nothing between 10 and 80 but the even percentages.
  for (int k : {11, 13, 49, 51, 79}) {
    EXPECT_EQ(Pixel(400, Row(k)), 0) << k << " %";
  }
  // The percent title "[%]": 25 pixels left of the frame, 21 above it.
  EXPECT_TRUE(AnyIn(7, 365, 19, 388, 38));
  EXPECT_FALSE(AnyIn(7, 355, 19, 364, 38));
}

TEST_F(PaperTest, GridForOnePercentHasItsEndsOnTheEdges) {
  DriverPaper(1);
  probpaper::DrawPaper(false, true);
  EXPECT_EQ(Row(1), 430);
  EXPECT_EQ(Row(99), 40);
  ExpectGrid({1, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99}, {2, 9, 96, 98});
  ExpectLabels({1, 5, 10, 50, 95}, {});  // 99 stands beside the percent title
}

TEST_F(PaperTest, GridForTwoPercent) {
  DriverPaper(2);
  probpaper::DrawPaper(false, true);
  EXPECT_EQ(Row(2), 430);
  EXPECT_EQ(Row(98), 40);
  ExpectGrid({5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95}, {2, 3, 9, 96, 97, 98});
  ExpectLabels({5, 10, 20, 90, 95}, {2, 3, 97, 98});
  // No 1 % and 99 % lines past the edges.
  EXPECT_EQ(RowsOf(2, 400, 0, 39), std::set<int>{});
  EXPECT_EQ(RowsOf(2, 400, 432, 479), std::set<int>{});
}

TEST_F(PaperTest, GridAboveTwoPercentStartsAtTen) {
  DriverPaper(3);
  probpaper::DrawPaper(false, true);
  ExpectGrid({10, 20, 30, 40, 50, 60, 70, 80, 90, 95}, {12, 94});
  EXPECT_EQ(Pixel(400, Row(5)), 0);
  EXPECT_EQ(Pixel(400, Row(9)), 0);
  EXPECT_EQ(Pixel(400, Row(96)), 0);
}

TEST_F(PaperTest, TenthOfAPercentIsTooBigOnceAndCompresses) {
  DriverPaper(0.1);
  probpaper::DrawPaper(false, true);
  EXPECT_EQ(Console(),
            papertest::Cursor(20, 0) + "main title" + papertest::Cursor(0, 0) + "too big");
  EXPECT_NEAR(paper.pScale.ToDouble(), 390 / (20 - 6.912), 1e-9);
  const xreal::Real row99 = 430 - paper.pScale * (xreal::Ext(12.33) - 6.912);
  EXPECT_EQ(Row(99), static_cast<int>(row99.ToDouble()));
  EXPECT_GT(Row(99), 150);  // the upper part is compressed
}

TEST_F(PaperTest, GridRowsOffTheScreenAreLeftOut) {
  probpaper::SetPaperPlace(390, 610, -400, 430);
  probpaper::SetPaperParams(40, 90, 5, 0.5, 40, 90, 5, 1, 6, 1);
  probpaper::SetPaperTitles("t", "x", "[%]");
  probpaper::DrawPaper(false, true);
  const int row50 = Row(50);
  ASSERT_GT(row50, 0);
  EXPECT_EQ(Pixel(400, row50), 2);
  EXPECT_LT(Row(90), 0);
  EXPECT_EQ(Pixel(400, 0), 7);  // the frame's top edge, clamped

  probpaper::SetPaperPlace(390, 610, 40, 2000);
  probpaper::DrawPaper(true, true);
  EXPECT_GT(Row(10), 479);
  EXPECT_EQ(Pixel(400, Row(99)), 2);
}

TEST_F(PaperTest, DrawPaperEmptiesTheStoreAndDiscardsKeys) {
  DriverPaper(0.5);
  probpaper::AddValue(1);
  probpaper::AddValue(2);
  EXPECT_EQ(paper.count, 2);
  platform::UseFakeKeys("abc", "");
  probpaper::DrawPaper(true, true);
  EXPECT_EQ(paper.count, 0);
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(PaperTest, ValueAxisHasGridLinesAndTitle) {
  DriverPaper(0.5);
  probpaper::DrawPaper(false, true);
  // Grid lines at 40, 45, ... 90: x = 390 + 4.4 (v - 40), drawn thin in
  // colour 7 between the percent lines.
  for (int v = 45; v < 90; v += 5) {
    const int x = static_cast<int>(std::lround(390 + 4.4 * (v - 40)));
    EXPECT_EQ(Pixel(x, 300), 7) << v;
    EXPECT_EQ(Pixel(x + 2, 300), 0) << v;
  }
  // Labels under the frame, the title under them.
  EXPECT_TRUE(AnyIn(7, 380, 434, 620, 450));
  EXPECT_TRUE(AnyIn(7, 440, 453, 560, 472));
}

// The rows of a few percentages, bit for bit.
std::vector<std::uint64_t> PercentRows() {
  std::vector<std::uint64_t> rows;
  for (double k : {0.5, 1.0, 2.0, 5.0, 50.0, 90.0, 99.0})
    rows.push_back(probpaper::PercentRow(k).Bits());
  return rows;
}

// The same rows from the same state with nothing kept from earlier calls.
std::vector<std::uint64_t> PercentRowsWorkedOutAfresh() {
  const probpaper::PaperState saved = paper;
  paper.lowOrdinateKept = false;
  std::vector<std::uint64_t> rows = PercentRows();
  paper = saved;
  return rows;
}

// PercentRow keeps the ordinate of minPercent from call to call; whatever
// that ordinate depends on may change between papers or between calls.
TEST_F(PaperTest, PercentRowsFollowWhatTheLowEdgeDependsOn) {
  const struct {
    const char* what;
    double before;  // the minPercent of the paper drawn first
    void (*change)();
  } cases[] = {
      {"a new paper with another minPercent", 0.5,
       [] {
         DriverPaper(2);
         probpaper::DrawPaper(false, true);
       }},
      {"new parameters, not yet drawn", 0.5, [] { DriverPaper(0.1); }},
      {"minPercent set in the state", 0.5, [] { paper.minPercent = 1; }},
      {"a changed table and a new paper", 1,
       [] {
         paper.percentTable[4].paperValue = 7.5;
         probpaper::DrawPaper(false, true);
       }},
      {"a reset after a changed table", 1,
       [] {
         paper.percentTable[4].paperValue = 7.5;
         probpaper::DrawPaper(false, true);
         probpaper::PercentRow(50);
         probpaper::ResetPaper();
         DriverPaper(1);
         paper.pScale = 70;
       }},
  };
  for (const auto& c : cases) {
    probpaper::ResetPaper();
    DriverPaper(c.before);
    probpaper::DrawPaper(false, true);
    PercentRows();
    c.change();
    EXPECT_EQ(PercentRows(), PercentRowsWorkedOutAfresh()) << c.what;
  }
}

// Above 99.9 % the low edge is "too big" with a beep on every use, kept or
// not.
TEST_F(PaperTest, LowEdgeTooBigIsWrittenOnEveryRow) {
  DriverPaper(99.95);
  probpaper::DrawPaper(false, true);
  // The low edge, then each of the 51 lines from 10 to 95 %.
  std::string expected = papertest::Cursor(20, 0) + "main title" + papertest::Cursor(0, 0);
  for (int i = 0; i < 52; ++i) expected += "too big";
  EXPECT_EQ(Console(), expected);
  Console().clear();
  const xreal::Real first = probpaper::PercentRow(50);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(probpaper::PercentRow(50).Bits(), first.Bits());
  EXPECT_EQ(Console(), "too bigtoo bigtoo bigtoo big");
  Console().clear();
  DriverPaper(0.5);
  probpaper::PercentRow(50);
  EXPECT_EQ(Console(), "");
}

}  // namespace
