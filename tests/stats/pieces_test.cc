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
      Sjis("標準偏差") + " 5.8258E+0", Sjis("   統計量    p値"),
      "AD 1.250E+1 3.7E-24",           "SW 9.983E-1  4.4E-1",
  };
  EXPECT_EQ(lines, expected);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 19u) << line;
}

TEST(Block, GoesToTheFirstFreeRowsFromRow24) {
  setenv("ZENTAVIO_DISPLAY", "none", 1);
  platform::ResetScreen();
  (void)platform::SetVideoMode(platform::kGraphicsMode);
  EXPECT_EQ(stats::FreeBlockRow(6, 19), 24);
  EXPECT_EQ(stats::FreeBlockRow(7, 19), -1);  // rows 24 to 29 only
  platform::PlotPixel(151, 24 * 16, 7);       // in the block's last column
  EXPECT_EQ(stats::FreeBlockRow(5, 19), 25);
  EXPECT_EQ(stats::FreeBlockRow(5, 18), 24);  // clear of a narrower block
  EXPECT_EQ(stats::FreeBlockRow(6, 19), -1);
  platform::ResetScreen();
}

TEST(Report, EveryNameOnItsLineAndReadsBackTheSameDoubles) {
  const stats::Summary s = Full();
  const std::string text = stats::ReportText(s);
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
    EXPECT_EQ(std::strtod(line.c_str() + tab + 1, nullptr), *value) << line;
  }
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_NE(text.find("\nad_p\t3.6999999999999998e-24\n"), std::string::npos);  // %.17g
}

TEST(Report, EmptyFieldsWhereNothingCanBeComputed) {
  stats::Summary s;
  EXPECT_EQ(
      stats::ReportText(s),
      "n\t0\nmean\t\nsd\t\nmin\t\nmax\t\nskewness\t\nkurtosis\t\nad\t\nad_p\t\nsw\t\nsw_p\t\n");
}

TEST(Clip, SegmentsCutToTheBox) {
  const stats::Box box{10, 20, 100, 200};
  struct Case {
    stats::Point a, b;
    bool kept;
    stats::Point a2, b2;
  };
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
