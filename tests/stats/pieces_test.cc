// The block's lines and place, the report's text and the clipping, on their
// own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/screen/screen.h"
#include "stats/block.h"
#include "stats/overlay.h"
#include "stats/report.h"
#include "support/sjis.h"

namespace {

using testsupport::Sjis;

// A summary with the moments and both normality tests filled in and the outlier, limit and
// capability fields unset, so that a test adds just what it needs. adP is far below 0.05 while
// swP, 0.43532, is above it: a verdict against normality rests on AD alone.
stats::Summary Full() {
  stats::Summary s;
  s.n = 1001;
  s.mean = -99.41858;
  s.sd = 5.82582;
  s.min = 82;
  s.max = 116.4;
  s.skewness = 0.0247;
  s.kurtosis = -0.0241;
  s.ad = 12.5;
  s.adP = 3.7e-24;
  s.sw = 0.99830821;
  s.swP = 0.43532;
  return s;
}

TEST(Block, LinesInTheConsolesStyle) {
  const std::vector<std::string> lines = stats::BlockLines(Full());
  const std::vector<std::string> expected = {
      Sjis("データ数") + "      1001", Sjis("平均") + "    -9.9419E+1",
      Sjis("標準偏差") + " 5.8258E+0", Sjis("   統計量   p値"),
      "AD 1.250E+1 3.7E-24",           "SW 9.983E-1 4.4E-1",
      Sjis("α=5%で正規分布と"),        Sjis("はいえない(AD)"),
  };
  EXPECT_EQ(lines, expected);
  // The strings are Shift-JIS, two bytes to a full-width character, so size() is also the width in
  // columns. The bound is 19 because the two-digit exponent makes "AD 1.250E+1 3.7E-24" one wider
  // than the 18 of the count, mean and deviation lines.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 19u) << line;
}

TEST(Block, CapabilityOutlierAndVerdictLines) {
  stats::Summary s = Full();
  // Turns the verdict round: 0.2 no longer speaks against normality at 5%, but an swP of 0.01
  // does, so the verdict has to name SW.
  s.adP = 0.2;
  s.swP = 0.01;
  s.grubbsMax = 3.1;
  s.grubbsMaxP = 0.004;
  s.grubbsMin = 2.9;
  s.grubbsMinP = 0.03;
  s.limits = {80, 120};
  s.cp = 1.1443;
  s.cpk = 1.0;
  // A fraction that is shown twice: 0.0012345 is 0.12345 percent, printed as 1.2E-1%, and 1234.5
  // in a million, printed as 1.23E+3ppm.
  s.outExpected = 0.0012345;
  s.outObserved = 3;
  const std::vector<std::string> lines = stats::BlockLines(s);
  // Skips the count, mean, deviation, heading, AD and SW lines, which come first whatever the
  // verdict.
  const std::vector<std::string> tail(lines.begin() + 6, lines.end());
  const std::vector<std::string> expected = {
      Sjis("α=5%で正規分布と"),
      Sjis("はいえない(SW)"),
      Sjis("外れ値") + " 1.164E+2 1%",  // the largest, its G the larger
      "Cp       1.1443E+0",
      "Cpk      1.0000E+0",
      Sjis("規格外推定") + " 1.2E-1%",
      "        1.23E+3ppm",
      Sjis("規格外実測") + "       3",
  };
  EXPECT_EQ(tail, expected);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 18u) << line;
  // One-sided: no Cp; no spread: nothing but the count outside.
  s.limits = {std::nullopt, 120};
  s.cp.reset();
  // Without Cp, Cpk moves up from index 10 to 9, behind the verdict at 6 and 7 and the outlier at
  // 8.
  EXPECT_EQ(stats::BlockLines(s)[9], "Cpk      1.0000E+0");
  s.cpk.reset();
  s.outExpected.reset();
  const std::vector<std::string> none = stats::BlockLines(s);
  // Last but one, since the observed count still ends the block.
  EXPECT_EQ(none[none.size() - 2], Sjis("Cp,Cpk計算できない"));
}

TEST(Block, GoesToTheFirstRowsUnderTheListingWhereEachLineIsClear) {
  setenv("ZENTAVIO_DISPLAY", "none", 1);
  platform::ResetScreen();
  (void)platform::SetVideoMode(platform::kGraphicsMode);
  const std::vector<std::string> six(6, std::string(18, 'x'));
  EXPECT_EQ(stats::FreeBlockRow(six), 4);
  // One pixel a row is enough: x 40 lies in column 5, within the 18 columns of each line, so rows
  // 4 to 23 are taken and 24 is the first left.
  for (int y = 4 * 16; y < 24 * 16; y += 16) platform::PlotPixel(40, y, 7);  // a listing
  EXPECT_EQ(stats::FreeBlockRow(six), 24);
  EXPECT_EQ(stats::FreeBlockRow(std::vector<std::string>(7, std::string(18, 'x'))),
            -1);                         // rows 24 to 29 only
  // Pixel 143 is the last of 18 columns of 8, so an 18-character line touches it, while one of 17
  // ends at pixel 135. In a block starting at row 24, row 27 holds the line with index 3.
  platform::PlotPixel(143, 27 * 16, 7);  // a label's end in the 18th column of row 27
  EXPECT_EQ(stats::FreeBlockRow(six), -1);
  std::vector<std::string> narrow = six;
  narrow[3] = std::string(17, 'x');  // the line on row 27 stops short of it
  EXPECT_EQ(stats::FreeBlockRow(narrow), 24);
  platform::ResetScreen();
}

TEST(Report, EveryNameOnItsLineAndReadsBackTheSameDoubles) {
  const stats::Summary s = Full();
  const std::string text = stats::ReportText(s, true);
  const std::pair<const char*, std::optional<double>> fields[] = {{"mean", s.mean},
                                                                  {"sd", s.sd},
                                                                  {"min", s.min},
                                                                  {"max", s.max},
                                                                  {"skewness", s.skewness},
                                                                  {"kurtosis", s.kurtosis},
                                                                  {"ad", s.ad},
                                                                  {"ad_p", s.adP},
                                                                  {"sw", s.sw},
                                                                  {"sw_p", s.swP}};
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "n\t1001");
  for (const auto& [name, value] : fields) {
    ASSERT_TRUE(std::getline(in, line));
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(line.substr(0, tab), name);
    // Compared exactly, not nearly: 17 significant digits are enough to bring back the same
    // double.
    EXPECT_EQ(std::strtod(line.c_str() + tab + 1, nullptr), *value) << line;
  }
  // Fields that Full() leaves unset keep their name and tab with nothing after it. Only the
  // verdict has a value here, and it comes from adP.
  for (const char* name : {"verdict\tnot_normal", "grubbs_max\t", "grubbs_max_p\t", "grubbs_min\t",
                           "grubbs_min_p\t", "band\t", "band_d\t", "lsl\t", "usl\t", "cp\t",
                           "cpk\t", "out_expected_ppm\t", "out_observed\t"}) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, name);
  }
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_NE(text.find("\nad_p\t3.6999999999999998e-24\n"), std::string::npos);  // %.17g
}

// A default summary still gives a line for each name, so a reader can rely on the same lines in
// the same order with or without data.
TEST(Report, EmptyFieldsWhereNothingCanBeComputed) {
  stats::Summary s;
  EXPECT_EQ(
      stats::ReportText(s, true),
      "n\t0\nmean\t\nsd\t\nmin\t\nmax\t\nskewness\t\nkurtosis\t\nad\t\nad_p\t\nsw\t\nsw_p\t\n"
      "verdict\t\ngrubbs_max\t\ngrubbs_max_p\t\ngrubbs_min\t\ngrubbs_min_p\t\nband\t\nband_d\t\n"
      "lsl\t\nusl\t\ncp\t\ncpk\t\nout_expected_ppm\t\nout_observed\t\n");
}

TEST(Clip, SegmentsCutToTheBox) {
  // The order is left, right, top, bottom: x from 10 to 20, y from 100 to 200.
  const stats::Box box{10, 20, 100, 200};
  struct Case {
    stats::Point a, b;
    bool kept;
    stats::Point a2, b2;
  };
  // Comparisons with NaN are false, so a check that merely looks for points outside the box would
  // let one through. The segment must be refused.
  const double nan = std::nan("");
  const Case cases[] = {
      {{12, 110}, {18, 190}, true, {12, 110}, {18, 190}},  // inside
      {{0, 150}, {30, 150}, true, {10, 150}, {20, 150}},   // across
      {{15, 50}, {15, 150}, true, {15, 100}, {15, 150}},   // from above
      {{15, 150}, {15, 250}, true, {15, 150}, {15, 200}},  // to below
      {{0, 0}, {5, 300}, false, {}, {}},                   // left of it
      {{25, 150}, {30, 160}, false, {}, {}},               // right of it
      {{nan, 150}, {15, 150}, false, {}, {}},
  };
  for (const Case& c : cases) {
    // ClipSegment moves the end points it is given, so it works on copies. For a refused segment
    // the points are not checked.
    stats::Point a = c.a, b = c.b;
    EXPECT_EQ(stats::ClipSegment(a, b, box), c.kept) << c.a.x << "," << c.a.y;
    if (!c.kept) continue;
    EXPECT_DOUBLE_EQ(a.x, c.a2.x);
    EXPECT_DOUBLE_EQ(a.y, c.a2.y);
    EXPECT_DOUBLE_EQ(b.x, c.b2.x);
    EXPECT_DOUBLE_EQ(b.y, c.b2.y);
  }
}

}  // namespace
