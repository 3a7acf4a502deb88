// Whole runs with ZENTAVIO_STATS and ZENTAVIO_REPORT: the fitted line and
// curve on the screen image, the console block, the report file, and that
// nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"
#include "support/screenimage.h"
#include "support/sjis.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunResult;
using testsupport::ScreenImage;
using testsupport::Sjis;

constexpr int kFit = 11;  // the overlay's colour

// Mean 100 and sd 10 exactly. Paper: values 60 to 140 on x 390 to 610
// (2.75 pixels a unit, 225 at 0), 0.5 % to 99.5 % on y 430 to 40.
// Histogram: 55 to 145 on x 170 to 340, counts 0 to 5.005 on y 430 to 40,
// classes of 10 from 55 (the mean's class 95 to 105).
const std::string kFitData =
    "' fit\r\n' x\r\n55,145,10,10, 5,1\r\n60,140,10, 0.5\r\n90 90 100 110 110\r\n";

struct Outcome {
  RunResult run;
  ScreenImage screen;
  std::string printed;
  std::string report;
};

class StatsRunTest : public testing::Test {
 protected:
  void SetUp() override { dir = testsupport::TempDir(); }

  Outcome RunOn(const std::string& data,
                const std::vector<std::pair<std::string, std::string>>& env,
                const std::string& keys = "") {
    testsupport::WriteFile(dir + "/a.dat", data);
    testsupport::RunOptions options;
    options.dir = dir;
    options.input = keys;
    options.env = {{"TZ", "UTC"},
                   {"ZENTAVIO_SCREEN", dir + "/s.png"},
                   {"ZENTAVIO_PRINTER", dir + "/p.prn"},
                   {"ZENTAVIO_STATS", ""},
                   {"ZENTAVIO_REPORT", ""}};
    for (const auto& e : env) options.env.push_back(e);
    std::remove((dir + "/s.png").c_str());
    std::remove((dir + "/p.prn").c_str());
    std::remove((dir + "/r.tsv").c_str());
    Outcome o{testsupport::Run({ZENTAVIO_BIN, "a.dat"}, options), {}, {}, {}};
    o.screen = testsupport::ReadScreenImage(dir + "/s.png");
    FILE* f = std::fopen((dir + "/p.prn").c_str(), "rb");
    if (f) {
      std::fclose(f);
      o.printed = ReadFile(dir + "/p.prn");
    }
    f = std::fopen((dir + "/r.tsv").c_str(), "rb");
    if (f) {
      std::fclose(f);
      o.report = ReadFile(dir + "/r.tsv");
    }
    return o;
  }

  std::string Example(const std::string& name) {
    return ReadFile(std::string(ZENTAVIO_SOURCE_DIR) + "/examples/" + name);
  }

  std::string dir;
};

// The columns of `colour` on row y within x0 ... x1.
std::vector<int> ColumnsOf(const ScreenImage& s, int colour, int y, int x0 = 0, int x1 = 639) {
  std::vector<int> xs;
  for (int x = x0; x <= x1; ++x)
    if (s.At(x, y) == colour) xs.push_back(x);
  return xs;
}

TEST_F(StatsRunTest, FittedLinePassesThroughTheExpectedColumns) {
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}});
  ASSERT_EQ(o.run.status, 0) << o.run.err;
  EXPECT_EQ(o.run.err, "");
  ASSERT_TRUE(o.screen.ok);
  // Row of p: 430 - 390/(12.58-7.426) (PaperValue(p) - 7.426); column of
  // 100 + 10 z(p): 225 + 2.75 x.
  struct Case {
    int percentRow, column;
  };
  const Case cases[] = {{359, 455}, {235, 500}, {110, 545}};  // 5 %, 50 %, 95 %
  for (const Case& c : cases) {
    const std::vector<int> xs = ColumnsOf(o.screen, kFit, c.percentRow, 391, 608);
    ASSERT_FALSE(xs.empty()) << "row " << c.percentRow;
    EXPECT_EQ(o.screen.At(c.column, c.percentRow), kFit) << "row " << c.percentRow;
    EXPECT_GE(xs.front(), c.column - 1) << "row " << c.percentRow;
    EXPECT_LE(xs.back(), c.column + 1) << "row " << c.percentRow;
  }
}

TEST_F(StatsRunTest, FittedCurvePeaksOverTheMeansClass) {
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}});
  ASSERT_TRUE(o.screen.ok);
  // 5 * 10 * phi(0) / 10 = 1.9947 counts: row 430 - 1.9947 * 390 / 5.005.
  int top = -1;
  for (int y = 41; y <= 428 && top < 0; ++y)
    if (!ColumnsOf(o.screen, kFit, y, 171, 338).empty()) top = y;
  EXPECT_EQ(top, 275);
  // At the mean's column (255), inside its class (x 236 to 274).
  const std::vector<int> xs = ColumnsOf(o.screen, kFit, top, 171, 338);
  ASSERT_FALSE(xs.empty());
  EXPECT_GE(xs.front(), 236);
  EXPECT_LE(xs.back(), 274);
  EXPECT_EQ(o.screen.At(255, 275), kFit);
  // The tails come down towards the axis on both sides of the peak.
  EXPECT_FALSE(ColumnsOf(o.screen, kFit, 400, 171, 254).empty());
  EXPECT_FALSE(ColumnsOf(o.screen, kFit, 400, 256, 338).empty());
}

TEST_F(StatsRunTest, OverlayStaysInsideTheFramesAndChangesNothingElse) {
  for (const std::string& data : {kFitData, Example("sample200.dat"), Example("usage.dat")}) {
    const Outcome plain = RunOn(data, {});
    const Outcome o = RunOn(data, {{"ZENTAVIO_STATS", "on"}});
    ASSERT_TRUE(plain.screen.ok && o.screen.ok);
    int fitted = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int was = plain.screen.At(x, y), now = o.screen.At(x, y);
        if (now == kFit) {
          ++fitted;
          const bool inHistogram = x >= 171 && x <= 338 && y >= 41 && y <= 428;
          const bool inPaper = x >= 391 && x <= 608 && y >= 41 && y <= 428;
          EXPECT_TRUE(inHistogram || inPaper) << x << "," << y;
        } else if (was != now) {
          // Only the block's cells, rows 24 to 29 at the left, may differ.
          EXPECT_TRUE(y >= 24 * 16 && x < 19 * 8) << x << "," << y;
        }
      }
    }
    EXPECT_GT(fitted, 300);
    EXPECT_EQ(plain.screen.Count(kFit, 0, 0, 639, 479), 0);
    // The console: today's bytes, then the block.
    ASSERT_GE(o.run.out.size(), plain.run.out.size());
    EXPECT_EQ(o.run.out.substr(0, plain.run.out.size()), plain.run.out);
  }
}

TEST_F(StatsRunTest, BlockOfNumbersUnderTheListing) {
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}});
  const Outcome plain = RunOn(kFitData, {});
  // AD 0.43755 (p from 0.54257: 0.16362), SW 0.82083 (p 0.11851), as R.
  const std::string block = "\x1B[25;1f" + Sjis("データ数") + "         5" +  //
                            "\x1B[26;1f" + Sjis("平均") + "     1.0000E+2" +  //
                            "\x1B[27;1f" + Sjis("標準偏差") + " 1.0000E+1" +  //
                            "\x1B[28;1f" + Sjis("   統計量    p値") +         //
                            "\x1B[29;1fAD 4.376E-1  1.6E-1" +                 //
                            "\x1B[30;1fSW 8.208E-1  1.2E-1" + "\x1B[1;1f";
  EXPECT_EQ(o.run.out, plain.run.out + block);
}

TEST_F(StatsRunTest, BlockSaysWhenNoTestIsPossible) {
  struct Case {
    std::string values, block;
  };
  const std::string head = "' t\r\n' x\r\n40,90,5,1, 6,1\r\n40,90,5, 0.5\r\n";
  const Case cases[] = {
      {"42 50", "\x1B[25;1f" + Sjis("データ数") + "         2" + "\x1B[26;1f" + Sjis("平均") +
                    "     4.6000E+1" + "\x1B[27;1f" + Sjis("標準偏差") + " 5.6569E+0" +
                    "\x1B[28;1f" + Sjis("検定できない:") + "\x1B[29;1f" +
                    Sjis(" データ数が足りない") + "\x1B[1;1f"},
      {"50 50 50", "\x1B[25;1f" + Sjis("データ数") + "         3" + "\x1B[26;1f" + Sjis("平均") +
                       "     5.0000E+1" + "\x1B[27;1f" + Sjis("標準偏差") + " 0.0000E+0" +
                       "\x1B[28;1f" + Sjis("検定できない:") + "\x1B[29;1f" +
                       Sjis(" 全データが同じ値") + "\x1B[1;1f"},
  };
  for (const Case& c : cases) {
    // Enter answers the loader's message about too few values.
    const Outcome plain = RunOn(head + c.values + "\r\n", {}, "\r");
    const Outcome o = RunOn(head + c.values + "\r\n", {{"ZENTAVIO_STATS", "on"}}, "\r");
    EXPECT_EQ(o.run.out, plain.run.out + c.block) << c.values;
    if (c.values == "50 50 50") {
      EXPECT_EQ(o.screen.Count(kFit, 0, 0, 639, 479), 0);
    }
  }
}

TEST_F(StatsRunTest, NoRoomUnderTheListingGivesAWarningAndNoBlock) {
  // 1001 values: the listing's messages fill the console to its last row.
  const Outcome plain = RunOn(Example("bench1001.dat"), {});
  const Outcome o = RunOn(Example("bench1001.dat"), {{"ZENTAVIO_STATS", "on"}});
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.run.out, plain.run.out);
  EXPECT_EQ(o.run.err,
            "zentavio: warning: no free console rows under the listing for the statistics "
            "(ZENTAVIO_REPORT=FILE writes them)\n");
  EXPECT_GT(o.screen.Count(kFit, 0, 0, 639, 479), 300);
}

TEST_F(StatsRunTest, ReportAloneChangesNoScreenConsoleOrPrinterByte) {
  for (const std::string& data : {Example("usage.dat"), Example("sample200.dat")}) {
    const Outcome plain = RunOn(data, {}, "H");
    const Outcome o = RunOn(data, {{"ZENTAVIO_REPORT", dir + "/r.tsv"}}, "H");
    ASSERT_TRUE(plain.screen.ok && o.screen.ok);
    EXPECT_EQ(o.screen.pixels, plain.screen.pixels);
    EXPECT_EQ(o.run.out, plain.run.out);
    EXPECT_EQ(o.run.err, plain.run.err);
    EXPECT_FALSE(plain.printed.empty());
    EXPECT_EQ(o.printed, plain.printed);
    EXPECT_FALSE(o.report.empty());
  }
}

TEST_F(StatsRunTest, ReportOfTheFitData) {
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_REPORT", dir + "/r.tsv"}});
  // R: ad.test's formulas and shapiro.test on 90 90 100 110 110.
  EXPECT_EQ(o.report,
            "n\t5\nmean\t100\nsd\t10\nmin\t90\nmax\t110\nskewness\t0\n"
            "kurtosis\t-2.2000000000000002\nad\t0.43755317888479173\n"
            "ad_p\t0.16362451305812933\nsw\t0.82083467460536541\nsw_p\t0.11850988780546623\n");
}

TEST_F(StatsRunTest, ReportOfTheBundledSampleAgreesWithR) {
  // Through the loader: the figures R gives for the values of the file.
  const Outcome o = RunOn(Example("sample200.dat"), {{"ZENTAVIO_REPORT", dir + "/r.tsv"}});
  std::istringstream fixtures(
      ReadFile(std::string(ZENTAVIO_SOURCE_DIR) + "/tests/stats/fixtures.tsv"));
  std::string header, line, cell;
  std::getline(fixtures, header);
  while (std::getline(fixtures, line) && line.rfind("example-sample200\t", 0) != 0) {
  }
  ASSERT_FALSE(line.empty());
  std::istringstream names(header), values(line), report(o.report);
  std::getline(names, cell, '\t');  // "set"
  std::getline(values, cell, '\t');
  std::string name, r, ours;
  while (std::getline(names, name, '\t') && std::getline(values, r, '\t')) {
    ASSERT_TRUE(std::getline(report, ours));
    ASSERT_EQ(ours.substr(0, name.size() + 1), name + "\t");
    const double a = std::strtod(ours.c_str() + name.size() + 1, nullptr);
    const double b = std::strtod(r.c_str(), nullptr);
    EXPECT_LE(std::fabs(a - b), 5e-7 * std::fabs(b)) << name << ": " << ours << ", R " << r;
  }
}

TEST_F(StatsRunTest, ReportWithTooFewValuesLeavesTheTestsEmpty) {
  const Outcome o = RunOn("' t\r\n' x\r\n40,90,5,1, 6,1\r\n40,90,5, 0.5\r\n42 50\r\n",
                          {{"ZENTAVIO_REPORT", dir + "/r.tsv"}}, "\r");
  EXPECT_EQ(o.report,
            "n\t2\nmean\t46\nsd\t5.6568542494923806\nmin\t42\nmax\t50\nskewness\t\n"
            "kurtosis\t\nad\t\nad_p\t\nsw\t\nsw_p\t\n");
}

TEST_F(StatsRunTest, SettingsNotUnderstoodOrNotWritableGiveOneWarning) {
  const Outcome plain = RunOn(kFitData, {});
  const Outcome yes = RunOn(kFitData, {{"ZENTAVIO_STATS", "yes"}});
  EXPECT_EQ(yes.run.status, 0);
  EXPECT_EQ(yes.run.out, plain.run.out);
  EXPECT_EQ(yes.screen.pixels, plain.screen.pixels);
  EXPECT_EQ(yes.run.err,
            "zentavio: warning: ZENTAVIO_STATS=yes is not understood (only \"on\" is): "
            "drawing without statistics\n");

  const std::string nowhere = dir + "/no/such/dir/r.tsv";
  const Outcome lost = RunOn(kFitData, {{"ZENTAVIO_REPORT", nowhere}});
  EXPECT_EQ(lost.run.status, 0);
  EXPECT_EQ(lost.run.out, plain.run.out);
  const std::string warning = "zentavio: warning: cannot write the statistics report " + nowhere +
                              ": No such file or directory";
  EXPECT_EQ(lost.run.err.substr(0, warning.size()), warning);
  EXPECT_EQ(std::count(lost.run.err.begin(), lost.run.err.end(), '\n'), 1);
}

TEST_F(StatsRunTest, OddDataFilesEndAsTheyDoWithoutStatistics) {
  // The whole-run fuzzing corpus: odd parameters, too few values, broken
  // files. The statistics neither end a run nor draw outside the frames.
  const std::string corpus = std::string(ZENTAVIO_SOURCE_DIR) + "/tests/fuzz/corpus/run/";
  for (const char* name :
       {"class-width-0.dat", "fine-classes.dat", "min-equals-max.dat", "minpercent-0.1.dat",
        "minpercent-2.01.dat", "too-few.dat", "wide-range.dat", "empty.dat", "only-titles.dat",
        "out-of-range.dat", "long-number.dat", "sample60.dat"}) {
    const std::string data = ReadFile(corpus + name);
    const Outcome plain = RunOn(data, {}, "\r\r\r");
    const Outcome o =
        RunOn(data, {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_REPORT", dir + "/r.tsv"}}, "\r\r\r");
    EXPECT_EQ(o.run.status, plain.run.status) << name << o.run.err;
    ASSERT_EQ(o.run.out.substr(0, plain.run.out.size()), plain.run.out) << name;
    if (!o.screen.ok) continue;
    // A run that ended in the drawing (a run-time error) got no further.
    if (o.run.status == 0) {
      EXPECT_EQ(o.report.rfind("n\t", 0), 0u) << name;
    }
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (o.screen.At(x, y) == kFit) {
          ASSERT_TRUE((x >= 171 && x <= 338) || (x >= 391 && x <= 608)) << name << " " << x;
        }
      }
    }
  }
}

}  // namespace
