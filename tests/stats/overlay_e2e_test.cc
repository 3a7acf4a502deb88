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

constexpr int kFit = 11;    // the overlay's colour
constexpr int kBand = 3;    // the band's
constexpr int kLimit = 13;  // the limits' and the suspect's ring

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
        const bool inHistogram = x >= 171 && x <= 338 && y >= 41 && y <= 428;
        const bool inPaper = x >= 391 && x <= 608 && y >= 41 && y <= 428;
        if (now == kFit) {
          ++fitted;
          EXPECT_TRUE(inHistogram || inPaper) << x << "," << y;
        } else if (now == kBand || now == kLimit) {
          EXPECT_TRUE(inPaper) << x << "," << y;
        } else if (was != now) {
          // Only the block's cells at the left, from the row above the
          // listing (the count) down, may differ.
          EXPECT_TRUE(y >= 3 * 16 && x < 18 * 8) << x << "," << y;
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
  // Grubbs: G 1 for both extremes, p 0.818: no outlier.
  // The count above the listing, the rest right under it.
  const std::string block = "\x1B[4;1f" + Sjis("データ数") + "         5" +   //
                            "\x1B[10;1f" + Sjis("平均") + "     1.0000E+2" +  //
                            "\x1B[11;1f" + Sjis("標準偏差") + " 1.0000E+1" +  //
                            "\x1B[12;1f" + Sjis("   統計量   p値") +          //
                            "\x1B[13;1fAD 4.376E-1 1.6E-1" +                  //
                            "\x1B[14;1fSW 8.208E-1 1.2E-1" +                  //
                            "\x1B[15;1f" + Sjis("α=5%で正規分布と") +         //
                            "\x1B[16;1f" + Sjis("見て矛盾しない") +           //
                            "\x1B[17;1f" + Sjis("外れ値なし") + "\x1B[1;1f";
  EXPECT_EQ(o.run.out, plain.run.out + block);
}

TEST_F(StatsRunTest, BlockSaysWhenNoTestIsPossible) {
  struct Case {
    std::string values, block;
  };
  const std::string head = "' t\r\n' x\r\n40,90,5,1, 6,1\r\n40,90,5, 0.5\r\n";
  const Case cases[] = {
      {"42 50", "\x1B[4;1f" + Sjis("データ数") + "         2" + "\x1B[7;1f" + Sjis("平均") +
                    "     4.6000E+1" + "\x1B[8;1f" + Sjis("標準偏差") + " 5.6569E+0" + "\x1B[9;1f" +
                    Sjis("検定できない:") + "\x1B[10;1f" + Sjis("データ数が足りない") +
                    "\x1B[1;1f"},
      {"50 50 50", "\x1B[4;1f" + Sjis("データ数") + "         3" + "\x1B[8;1f" + Sjis("平均") +
                       "     5.0000E+1" + "\x1B[9;1f" + Sjis("標準偏差") + " 0.0000E+0" +
                       "\x1B[10;1f" + Sjis("検定できない:") + "\x1B[11;1f" +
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

TEST_F(StatsRunTest, NoRoomUnderTheListingGivesAWarningAndOnlyTheCount) {
  // 1001 values: the listing's messages fill the console to its last row;
  // the count still heads it.
  const Outcome plain = RunOn(Example("bench1001.dat"), {});
  const Outcome o = RunOn(Example("bench1001.dat"), {{"ZENTAVIO_STATS", "on"}});
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.run.out, plain.run.out + "\x1B[4;1f" + Sjis("データ数") + "      1001\x1B[1;1f");
  EXPECT_EQ(o.run.err,
            "zentavio: warning: the statistics block leaves out the mean and sd, the verdict, the "
            "tests, the outlier test: the listing reaches the console's last row "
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
            "ad_p\t0.16362451305812933\nsw\t0.82083467460536541\nsw_p\t0.11850988780546623\n"
            // R: n pt(t, 3, lower.tail = FALSE), t = sqrt(5 3 G² / (16 - 5 G²)), G = 1;
            // the Lilliefors distance from nortest's approximation solved for p = 0.05.
            "verdict\tnormal\ngrubbs_max\t1\ngrubbs_max_p\t0.81819032874036368\n"
            "grubbs_min\t1\ngrubbs_min_p\t0.81819032874036368\nband\tlilliefors\n"
            "band_d\t0.34617601718154806\nlsl\t\nusl\t\ncp\t\ncpk\t\nout_expected_ppm\t\n"
            "out_observed\t\n");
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
            "kurtosis\t\nad\t\nad_p\t\nsw\t\nsw_p\t\nverdict\t\ngrubbs_max\t\n"
            "grubbs_max_p\t\ngrubbs_min\t\ngrubbs_min_p\t\nband\t\nband_d\t\nlsl\t\nusl\t\n"
            "cp\t\ncpk\t\nout_expected_ppm\t\nout_observed\t\n");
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
  const Outcome band = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_BAND", "no"}});
  const Outcome banded = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}});
  EXPECT_EQ(band.run.err,
            "zentavio: warning: ZENTAVIO_BAND=no is not understood (\"on\" or \"off\"): the band "
            "is drawn\n");
  EXPECT_EQ(band.screen.pixels, banded.screen.pixels);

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

// Values 1 to n on a paper of 1 to n + 1 (1 % paper: no value beyond it
// but the largest), hmin as given: the histogram's first label.
std::string Ramp(int n, const std::string& hmin = "0", double minPercent = 1) {
  std::ostringstream out;
  out << "' ramp\r\n' x\r\n"
      << hmin << "," << n + 1 << ",50,10, 300,50\r\n0," << n + 1 << ",50, " << minPercent << "\r\n";
  for (int i = 1; i <= n; ++i) out << i << (i % 10 ? " " : "\r\n");
  out << "\r\n";
  return out.str();
}

TEST_F(StatsRunTest, BlockShowsBesideLongLabelsAndAListingThatReachesRow24) {
  // The histogram's first label of five characters or more reaches into
  // the 19th column; the largest value's line of 21, 41, 61 values (and of
  // 201 on a 0.5 % paper) falls on row 24.
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"hmin 100.5",
       "' t\r\n' x\r\n100.5, 102, 0.5, 0.5, 5, 1\r\n100.5, 102, 0.5, 2\r\n101.25 101.25 102\r\n"},
      {"hmin 10000",
       "' t\r\n' x\r\n10000,10010,5,1, 6,1\r\n10000,10010,5, 2\r\n10001 10003 10007\r\n"},
      {"hmin 0.125",
       "' t\r\n' x\r\n0.125,0.625,0.125,0.125, 6,1\r\n0,1,0.5, 2\r\n0.2 0.3 0.35 0.5\r\n"},
      {"hmin 12.325",
       "' t\r\n' x\r\n12.325,12.5,0.025,0.025, 6,1\r\n12,13,0.5, 2\r\n12.4 12.45 12.42\r\n"},
      {"21 values", Ramp(21)},
      {"41 values", Ramp(41)},
      {"61 values", Ramp(61)},
      {"201 values", Ramp(201, "0", 0.5)},
  };
  for (const Case& c : cases) {
    const Outcome plain = RunOn(c.data, {}, "\r\r");
    const Outcome o = RunOn(c.data, {{"ZENTAVIO_STATS", "on"}}, "\r\r");
    ASSERT_EQ(o.run.status, 0) << c.name << o.run.err;
    EXPECT_EQ(o.run.err.find("no room"), std::string::npos) << c.name << ": " << o.run.err;
    const std::string shown = o.run.out.substr(plain.run.out.size());
    EXPECT_NE(shown.find(Sjis("平均")), std::string::npos) << c.name;
    EXPECT_NE(shown.find(Sjis("α=5%で正規分布と")), std::string::npos) << c.name;
    // What it leaves out it names, with the listing's rows as the cause.
    if (o.run.err.find("leaves out") != std::string::npos) {
      EXPECT_NE(o.run.err.find("the listing leaves"), std::string::npos) << c.name << o.run.err;
    }
    // Nothing of the graphs covered: every pixel that was lit still is.
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (plain.screen.At(x, y) != 0) {
          ASSERT_NE(o.screen.At(x, y), 0) << c.name << x << "," << y;
        }
      }
    }
  }
}

TEST_F(StatsRunTest, AStaleReportIsRemovedWhenTheRunEndsBeforeItsStatistics) {
  const std::string report = dir + "/r.tsv";
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> argv;
  };
  const std::string corpus = std::string(ZENTAVIO_SOURCE_DIR) + "/tests/fuzz/corpus/run/";
  const Case cases[] = {
      {"no such file", kFitData, {ZENTAVIO_BIN, "missing.dat"}},
      {"run-time error", ReadFile(corpus + "min-equals-max.dat"), {ZENTAVIO_BIN, "a.dat"}},
      {"usage text", kFitData, {ZENTAVIO_BIN}},
  };
  for (const Case& c : cases) {
    testsupport::WriteFile(dir + "/a.dat", c.data);
    testsupport::WriteFile(report, "n\t5\nmean\t100\n");
    testsupport::RunOptions options;
    options.dir = dir;
    options.input = "\r\r\r";
    options.env = {{"ZENTAVIO_REPORT", report}};
    const RunResult run = testsupport::Run(c.argv, options);
    if (c.argv.size() > 1) {
      EXPECT_NE(run.status, 0) << c.name;
    }
    EXPECT_FALSE(std::fopen(report.c_str(), "rb")) << c.name;
    EXPECT_NE(run.err.find("zentavio: warning: the statistics report " + report +
                           " was removed: this run ended before its statistics\n"),
              std::string::npos)
        << c.name << ": " << run.err;
  }
  // A run that gets there replaces it, and says nothing.
  testsupport::WriteFile(report, "old\n");
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_REPORT", report}});
  EXPECT_EQ(o.run.err, "");
  EXPECT_EQ(o.report.rfind("n\t5\nmean\t100\n", 0), 0u);
}

TEST_F(StatsRunTest, LimitLinesAtTheirColumnsInsideBothFrames) {
  // Paper: 225 + 2.75 x; histogram: 170 + (x - 55) 170/90.
  struct Case {
    std::string limits;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {"80,120", {445, 555, 217, 293}},
      {"80,", {445, 217}},
      {",120", {555, 293}},
      {"30,200", {}},  // both beyond both frames
  };
  const Outcome stats = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}});
  for (const Case& c : cases) {
    const Outcome o = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_LIMITS", c.limits}});
    ASSERT_TRUE(o.screen.ok);
    EXPECT_EQ(o.run.err.find("not understood"), std::string::npos) << o.run.err;
    for (int x : c.columns) {
      // Below the labels at the top, the whole column inside the frame.
      for (int y = 60; y <= 428; ++y)
        ASSERT_EQ(o.screen.At(x, y), kLimit) << c.limits << " " << x << "," << y;
      EXPECT_NE(o.screen.At(x, 40), kLimit) << c.limits;  // the frame
      EXPECT_NE(o.screen.At(x, 430), kLimit) << c.limits;
    }
    std::vector<int> lit;
    for (int x = 0; x < 640; ++x)
      if (o.screen.At(x, 300) == kLimit) lit.push_back(x);
    std::vector<int> expected = c.columns;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lit, expected) << c.limits;
    // Outside the frames nothing differs from the run without limits.
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside =
            y >= 41 && y <= 428 && ((x >= 171 && x <= 338) || (x >= 391 && x <= 608));
        if (!inside && y < 9 * 16) {  // above the block, which grows
          ASSERT_EQ(o.screen.At(x, y), stats.screen.At(x, y)) << c.limits << " " << x << "," << y;
        }
      }
    }
  }
  // A label where it fits: "LSL" right of the histogram's line at the top.
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_LIMITS", "80,120"}});
  EXPECT_GT(o.screen.Count(kLimit, 219, 43, 243, 58), 20);
}

TEST_F(StatsRunTest, LimitsNotUnderstoodGiveOneWarningAndNoLines) {
  const Outcome plain = RunOn(kFitData, {});
  for (const char* limits : {"abc", "120,80", "80", ",", "80,90,100", "1e999,2", "nan,3"}) {
    const Outcome o = RunOn(kFitData, {{"ZENTAVIO_LIMITS", limits}});
    EXPECT_EQ(o.run.status, 0);
    EXPECT_EQ(o.run.err, std::string("zentavio: warning: ZENTAVIO_LIMITS=") + limits +
                             " is not understood (LSL,USL: numbers, either may be empty, LSL "
                             "below USL): drawing without limits\n");
    EXPECT_EQ(o.screen.pixels, plain.screen.pixels) << limits;
    EXPECT_EQ(o.run.out, plain.run.out) << limits;
  }
}

TEST_F(StatsRunTest, BandsTwoLinesInsideThePaperAndOffLeavesThemOut) {
  const Outcome o = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}});
  const Outcome off = RunOn(kFitData, {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_BAND", "off"}});
  // At 50 % (row 235), d = 0.34618: 100 + 10 z(0.5 -+ d), columns 225 + 2.75 x.
  const std::vector<int> xs = ColumnsOf(o.screen, kBand, 235);
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_NEAR(xs[0], 472, 1);
  EXPECT_NEAR(xs[1], 528, 1);
  EXPECT_EQ(o.screen.Count(kBand, 0, 0, 639, 479), o.screen.Count(kBand, 391, 41, 608, 428));
  EXPECT_EQ(off.screen.Count(kBand, 0, 0, 639, 479), 0);
  // The rest is the same without it.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (o.screen.At(x, y) != kBand) {
        ASSERT_EQ(off.screen.At(x, y), o.screen.At(x, y));
      }
    }
  }
}

TEST_F(StatsRunTest, TheSuspectValueIsRingedAndMarkedInTheListing) {
  // 70 among ten values of 98 to 102: G = 3.0 for the smallest (11 values,
  // 1 % critical 2.6). Its mark at column 225 + 2.75 70 = 417.5: 418.
  const std::string data =
      "' fit\r\n' x\r\n55,145,10,10, 5,1\r\n60,140,10, 0.5\r\n"
      "70 98 99 100 101 102 98 99 100 101 102\r\n";
  const Outcome plain = RunOn(data, {});
  const Outcome o = RunOn(
      data,
      {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_BAND", "off"}, {"ZENTAVIO_REPORT", dir + "/r.tsv"}});
  int row = -1;
  for (int y = 41; y <= 428 && row < 0; ++y)
    if (o.screen.At(418, y) == 6 && o.screen.At(418, y + 4) == 6) row = y + 2;
  ASSERT_GT(row, 0);
  EXPECT_EQ(o.screen.At(418, row - 4), kLimit);
  EXPECT_EQ(o.screen.At(418, row + 4), kLimit);
  EXPECT_EQ(o.screen.At(414, row), kLimit);
  EXPECT_EQ(o.screen.At(422, row), kLimit);
  // The mark's own circles untouched.
  for (int y = row - 2; y <= row + 2; ++y) {
    for (int x = 416; x <= 420; ++x) EXPECT_EQ(o.screen.At(x, y), plain.screen.At(x, y));
  }
  // In the block and after the value's line (row 4) of the listing.
  EXPECT_NE(o.run.out.find(Sjis("外れ値") + " 7.000E+1 1%"), std::string::npos);
  EXPECT_NE(o.run.out.find("\x1B[5;14f" + Sjis("←")), std::string::npos);
  EXPECT_NE(o.report.find("\ngrubbs_min_p\t"), std::string::npos);

  // The largest, which the paper never plots: ringed at the top edge in its
  // column (225 + 2.75 130 = 582.5: 583), marked after the listing's last line.
  const std::string high =
      "' fit\r\n' x\r\n55,145,10,10, 5,1\r\n60,140,10, 0.5\r\n"
      "98 99 100 101 102 98 99 100 101 102 130\r\n";
  const Outcome h = RunOn(high, {{"ZENTAVIO_STATS", "on"}, {"ZENTAVIO_BAND", "off"}});
  const int top = 41 + 4;
  EXPECT_EQ(h.screen.At(583, top - 4), kLimit);
  EXPECT_EQ(h.screen.At(583, top + 4), kLimit);
  EXPECT_EQ(h.screen.At(579, top), kLimit);
  EXPECT_EQ(h.screen.At(587, top), kLimit);
  EXPECT_NE(h.run.out.find(Sjis("外れ値") + " 1.300E+2 1%"), std::string::npos);
  EXPECT_NE(h.run.out.find("\x1B[15;14f" + Sjis("←")), std::string::npos);
}

}  // namespace
