// Data files whose axis steps are tiny against their ranges, run end to
// end: the run ends at once, the standard error tells which step (no key
// is taken), and the axis shows its first tick only. Dense axes that can be
// drawn are drawn whole.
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
  std::string printer;
};

// One run on the file as a.dat, with these keys, the same stamp every time.
Outcome RunOn(const std::string& bytes, const std::string& keys = "") {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/a.dat", bytes);
  struct utimbuf times = {1709647620, 1709647620};  // 2024-03-05 14:07 UTC
  utime((dir + "/a.dat").c_str(), &times);
  testsupport::RunOptions options;
  options.dir = dir;
  options.input = keys;
  options.env = {{"TZ", "UTC"},
                 {"ZENTAVIO_SCREEN", dir + "/screen.png"},
                 {"ZENTAVIO_PRINTER", dir + "/a.prn"}};
  Outcome o{testsupport::Run({ZENTAVIO_BIN, "a.dat"}, options), {}, {}};
  o.screen = testsupport::ReadScreenImage(dir + "/screen.png");
  o.printer = testsupport::ReadFile(dir + "/a.prn");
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
  // Only this step is told of (the other axes are ordinary).
  EXPECT_EQ(dense.run.err, kDense + "hndiv=6.8\r\n");
  EXPECT_EQ(Occurrences(dense.run.out, kDense), 0);
  ASSERT_EQ(dense.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));

  // No tick and no label up the histogram's left edge, only the tick at 0
  // on the bottom edge and its label.
  EXPECT_EQ(dense.screen.Count(7, 171, 90, 175, 427), 0);
  EXPECT_EQ(dense.screen.Count(7, 100, 90, 165, 420), 0);
  EXPECT_GT(dense.screen.Count(7, 150, 423, 166, 438), 0);

  // Everything else as with a step that gives one tick.
  const Outcome one = RunOn(kCountAxisOneTick);
  EXPECT_EQ(one.run.status, 0);
  EXPECT_EQ(dense.run.out, one.run.out) << "no prompt of its own";
  ASSERT_EQ(one.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(DiffersOutside(dense.screen, one.screen, 140, 420, 168, 440), "");
}

TEST(DenseAxesTest, PaperValueAxisOfMillionsOfLabels) {
  const Outcome dense = RunOn(kValueAxisFile);
  EXPECT_EQ(dense.run.status, 0) << dense.run.err;
  EXPECT_EQ(dense.run.err, kDense + "div=.05\r\n");
  EXPECT_EQ(Occurrences(dense.run.out, kDense), 0);
  ASSERT_EQ(dense.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));

  // The label of the first tick, 7, under the paper's left edge.
  EXPECT_GT(dense.screen.Count(7, 386, 436, 393, 451), 0);

  // The rest of the paper as with a step that gives one tick: no other grid
  // line, no other label.
  const Outcome one = RunOn(kValueAxisOneTick);
  EXPECT_EQ(one.run.status, 0);
  EXPECT_EQ(dense.run.out, one.run.out) << "no prompt of its own";
  ASSERT_EQ(one.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(DiffersOutside(dense.screen, one.screen, 380, 431, 395, 452), "");
}

// hndiv 0.005 up to 6 x 1.001: 1202 ticks up the count axis, all drawn,
// and the key after the drawing is the user's: H prints the screen.
TEST(DenseAxesTest, CountAxisOf1202TicksIsDrawnWhole) {
  const std::string file =
      "' t\r\n' x\r\n40, 90, 5,1, 6,0.005' hist\r\n40, 90, 5,  0.5 ' paper\r\n42 50 62\r\n";
  const Outcome dense = RunOn(file, "H");
  EXPECT_EQ(dense.run.status, 0) << dense.run.err;
  EXPECT_EQ(dense.run.err, "");
  EXPECT_EQ(Occurrences(dense.run.out, kPrompt), 0);
  ASSERT_EQ(dense.screen.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  // Ticks some 0.3 pixels apart: the short ticks make one band up the
  // histogram's left edge, from its bottom to its top.
  for (int y = 41; y <= 429; ++y) EXPECT_EQ(dense.screen.At(173, y), 7) << "row " << y;
  EXPECT_EQ(dense.printer.size(), 29745u + 4) << "two line feeds before and after";
}

}  // namespace
