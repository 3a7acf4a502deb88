// Data files whose axis steps are tiny against their ranges, run end to
// end: the run ends at once, the user is told which step, and the axis
// shows its first tick only.
#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "support/run.h"
#include "support/screenimage.h"
#include "support/sjis.h"

namespace {

using testsupport::ScreenImage;
using testsupport::Sjis;

constexpr int kWidth = testsupport::kImageWidth, kHeight = testsupport::kImageHeight;

// Found by fuzzing: hn_max 12345678901 by hndiv 6.8, some 1.8e9 ticks on
// the histogram's count axis.
const std::string kCountAxisFile =
    "' sample\r\n"
    "'\r\n"
    "' ve\r\n"
    "70,40, 90, \x9b,  0.5901234567890123456789 12345678901.\xca\xdf\xdf\xc7"
    "6.8  88.7 104.9  93.8 102le        \r\n"
    " .9 \n"
    "  85.1 104.2  91.\xca\xdf\xdf\xc7"
    "6.8  88.7 104.9  93.8 102le        \r\n"
    " .9  95.5  99.1 105.6  94.3  93.7  95.4  94.8  98.2\r\n";

// Found by fuzzing: min 7, max 103100 by div .05, some 2e6 labelled ticks
// on the paper's value axis.
const std::string kValueAxisFile =
    "' sample\r\n"
    "' \raelvu7\n"
    "0,130,10,2,40,10\r\n"
    "7,103100,,.05\r\n"
    "  85.1 104.2  91.6  96.8  88.7 1\xda\xcb.9  93.8 102.8  90.1 110.7 100.6 104.7  98.9 100.2 "
    "100.3  91.7 107.7  98.5  87.6 109.6 107.3  97.8  98.2  9\n"
    "' \raelvu7\n"
    "0,130,10,2,40,10\r\n"
    "70,13100,,.05\r\n"
    "  85.1 104.2  91.6  96.8  88.7 104.9  93.8 102.8  90.1 310.7 100.v 104.7  98.9 "
    "100.2\x85\x85\x85\x85\x85\x85 \xff\xff\xff\xff\xff\xff \r\n"
    "2\r4  94.8  98.2\r\n";

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

// The same files with a step of 0 (the first 6.8 is hndiv), which the axes
// have always drawn as their first tick alone, its label as a whole number.
const std::string kCountAxisOneTick = Replaced(kCountAxisFile, "6.8  88.7", "0  88.7");
const std::string kValueAxisOneTick = Replaced(kValueAxisFile, ",,.05", ",,0");

struct Outcome {
  testsupport::RunResult run;
  ScreenImage screen;
};

// One run on the file as a.dat, no keys, the same stamp every time.
Outcome RunOn(const std::string& bytes) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/a.dat", bytes);
  struct utimbuf times = {1709647620, 1709647620};  // 2024-03-05 14:07 UTC
  utime((dir + "/a.dat").c_str(), &times);
  testsupport::RunOptions options;
  options.dir = dir;
  options.timeoutSeconds = 20;
  options.env = {{"TZ", "UTC"}, {"ZENTAVIO_SCREEN", dir + "/screen.png"}};
  Outcome o{testsupport::Run({ZENTAVIO_BIN, "a.dat"}, options), {}};
  o.screen = testsupport::ReadScreenImage(dir + "/screen.png");
  return o;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::string kDense = Sjis("  目盛りが細かすぎる:");
const std::string kPrompt = Sjis("     確認 したら、何かタイプせよ ");

// Empty when the two screens agree outside the box.
std::string DiffersOutside(const ScreenImage& a, const ScreenImage& b, int x0, int y0, int x1,
                           int y1) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
      if (a.At(x, y) != b.At(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(a.At(x, y)) + ", not " + std::to_string(b.At(x, y));
      }
    }
  }
  return "";
}

TEST(DenseAxesTest, HistogramCountAxisOfBillionsOfTicks) {
  const Outcome dense = RunOn(kCountAxisFile);
  EXPECT_EQ(dense.run.status, 0) << dense.run.err;
  EXPECT_EQ(dense.run.err, "");
  EXPECT_EQ(Occurrences(dense.run.out, "\r\n" + kDense + "hndiv=6.8\r\n" + kPrompt), 1);
  EXPECT_EQ(Occurrences(dense.run.out, kDense), 1) << "the other axes are ordinary";
  // Told after the minPercent message, before the values.
  const size_t told = dense.run.out.find(kDense);
  EXPECT_LT(dense.run.out.find(Sjis("最少確率が大きすぎる")), told);
  EXPECT_GT(dense.run.out.find("data="), told);
  ASSERT_EQ(dense.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));

  // No tick and no label up the histogram's left edge, only the tick at 0
  // on the bottom edge and its label.
  EXPECT_EQ(dense.screen.Count(7, 171, 90, 175, 427), 0);
  EXPECT_EQ(dense.screen.Count(7, 100, 90, 165, 420), 0);
  EXPECT_GT(dense.screen.Count(7, 150, 423, 166, 438), 0);

  // Everything else as with a step that gives one tick.
  const Outcome one = RunOn(kCountAxisOneTick);
  EXPECT_EQ(one.run.status, 0);
  ASSERT_EQ(one.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(DiffersOutside(dense.screen, one.screen, 140, 420, 168, 440), "");
}

TEST(DenseAxesTest, PaperValueAxisOfMillionsOfLabels) {
  const Outcome dense = RunOn(kValueAxisFile);
  EXPECT_EQ(dense.run.status, 0) << dense.run.err;
  EXPECT_EQ(dense.run.err, "");
  EXPECT_EQ(Occurrences(dense.run.out, "\r\n" + kDense + "div=.05\r\n" + kPrompt), 1);
  EXPECT_EQ(Occurrences(dense.run.out, kDense), 1);
  ASSERT_EQ(dense.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));

  // The label of the first tick, 7, under the paper's left edge.
  EXPECT_GT(dense.screen.Count(7, 386, 436, 393, 451), 0);

  // The rest of the paper as with a step that gives one tick: no other grid
  // line, no other label.
  const Outcome one = RunOn(kValueAxisOneTick);
  EXPECT_EQ(one.run.status, 0);
  ASSERT_EQ(one.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(DiffersOutside(dense.screen, one.screen, 380, 431, 395, 452), "");
}

}  // namespace
