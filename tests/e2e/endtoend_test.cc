// Whole scripted runs of zentavio on the usage sample: the console bytes,
// the screen image, the key loop and what reaches the printer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/run.h"
#include "support/screenimage.h"
#include "support/sjis.h"

namespace {

using testsupport::kImageHeight;
using testsupport::kImageWidth;
using testsupport::ReadFile;
using testsupport::ReadScreenImage;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::ScreenImage;
using testsupport::Sjis;

// The fixture puts a copy of the usage sample in a temporary directory, gives it a fixed
// modification time and runs the real binary there with scripted keys. The tests then compare
// three results of such a run: the console bytes, the PNG of the screen and the printer bytes.
// UsageRunConsole() holds the full console text, which keys and printer trouble must leave
// unchanged. The hardcopy test checks the printed dots against the PNG of the same run, so the two
// outputs vouch for each other.
const std::string kCrLf = "\r\n";
const std::string kMainTitle = "main title       usage.dat  '24/03/05 14:07";

// Row and column in the escape sequence count from 1, so column 21 is offset 20. The trailing move
// home is part of the expected bytes.
std::string TitleAt20() {
  return "\x1B[1;21f" + kMainTitle + "\x1B[1;1f";
}

// Everything the usage sample writes, whatever keys follow.
std::string UsageRunConsole() {
  return Sjis("Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)") + kCrLf +
         "data=  4.200E+1  data=  5.000E+1  data=  6.200E+1  eof 1 !! " + TitleAt20() +
         "\x1B[1;1f" + Sjis("ヒストグラム と") + kCrLf + Sjis("  正規確率紙") + kCrLf +
         Sjis("  (確率グラフ紙)") + kCrLf + TitleAt20() + "\x1B[5;1f\x1B[5;1f" +
         "  1 4.200E+1\r\n  2 5.000E+1\r\n  3 6.200E+1\r\n" + TitleAt20();
}

class EndToEndTest : public testing::Test {
 protected:
  // The title line shows the file's modification time, so the copy's time is fixed here; otherwise
  // the expected console text would change with every run.
  void SetUp() override {
    dir = testsupport::TempDir();
    data = dir + "/usage.dat";
    testsupport::WriteFile(data,
                           ReadFile(std::string(ZENTAVIO_SOURCE_DIR) + "/examples/usage.dat"));
    // 2024-03-05 14:07 UTC
    struct utimbuf times = {1709647620, 1709647620};
    utime(data.c_str(), &times);
    png = dir + "/screen.png";
    prn = dir + "/out.prn";
  }

  // The data file is named relative to the working directory, so the title shows plain
  // "usage.dat". TZ=UTC makes the fixed file time print as 14:07 on any machine. An empty
  // `printer` means the fixture's own file.
  RunResult Run(const std::string& keys, const std::string& printer = "") {
    RunOptions options;
    options.input = keys;
    options.dir = dir;
    options.env = {{"TZ", "UTC"},
                   {"ZENTAVIO_SCREEN", png},
                   {"ZENTAVIO_PRINTER", printer.empty() ? prn : printer}};
    return testsupport::Run({ZENTAVIO_BIN, "usage.dat"}, options);
  }

  std::string Printed() const {
    struct stat st;
    return stat(prn.c_str(), &st) == 0 ? ReadFile(prn) : "<none>";
  }

  std::string dir, data, png, prn;
};

TEST_F(EndToEndTest, UsageSampleConsoleAndScreen) {
  const RunResult run = Run("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, UsageRunConsole());
  EXPECT_EQ(Printed(), "<none>");

  const ScreenImage s = ReadScreenImage(png);
  // This has to be fatal: the checks below index pixels by position.
  ASSERT_EQ(s.pixels.size(), static_cast<std::size_t>(kImageWidth * kImageHeight));
  // Major percent lines on two rows across the paper.
  for (int row : {235, 411, 58, 332, 138}) {
    for (int x = 390; x <= 610; ++x) {
      ASSERT_EQ(s.At(x, row), 2) << "row " << row << " x " << x;
      ASSERT_EQ(s.At(x, row + 1), 2) << "row " << row + 1 << " x " << x;
    }
  }
  // The two frames, two pixels thick.
  for (int y = 40; y <= 430; ++y) {
    ASSERT_EQ(s.At(389, y), 7) << y;
    ASSERT_EQ(s.At(169, y), 7) << y;
    if (y < 430) {  // row 430 holds the bars' axis line
      ASSERT_EQ(s.At(339, y), 7) << y;
    }
  }
  for (int x = 180; x <= 335; ++x) {
    ASSERT_EQ(s.At(x, 39), 7) << x;
    ASSERT_EQ(s.At(x, 40), 7) << x;
  }
  for (int x = 392; x <= 608; ++x) ASSERT_EQ(s.At(x, 39), 7) << x;
  // "[%]" from (365, 19).
  EXPECT_TRUE(s.AnyIn(7, 365, 19, 388, 38));
  // Nothing may show left of x 365, which pins the label's starting column.
  EXPECT_FALSE(s.AnyIn(7, 355, 19, 364, 38));
  // Bars in colour 4: the class 42 ... 43 from x 177 to 180, count 1.
  for (int y = 366; y <= 429; ++y) {
    ASSERT_EQ(s.At(177, y), 4) << y;
    ASSERT_EQ(s.At(180, y), 4) << y;
    if (y < 429) {  // rows 429 and 430: the frame
      ASSERT_EQ(s.At(178, y), 0) << y;
    }
  }
  EXPECT_EQ(s.At(300, 430), 4);  // an empty class along the axis
  // Marks in colour 6 for 42 (33.3 %) and 50 (66.7 %), nothing else.
  int marks = 0;
  // The whole screen is scanned, so a stray mark outside the paper fails too. On the paper 40 to
  // 90 spans x 390 to 610, 4.4 pixels a unit: 42 gives 398.8 and 50 gives 434.
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      if (s.At(x, y) != 6) continue;
      ++marks;
      const bool near42 = std::abs(x - 399) <= 2 && std::abs(y - 268) <= 2;
      const bool near50 = std::abs(x - 434) <= 2 && std::abs(y - 203) <= 2;
      EXPECT_TRUE(near42 || near50) << x << ", " << y;
    }
  }
  EXPECT_GT(marks, 8);
  // The scan above would also pass with both marks at one place, so each spot is checked for
  // itself.
  EXPECT_TRUE(s.AnyIn(6, 397, 266, 401, 270));
  EXPECT_TRUE(s.AnyIn(6, 432, 201, 436, 205));
}

TEST_F(EndToEndTest, HardcopyPrintsTheScreen) {
  const RunResult run = Run("H");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, UsageRunConsole());
  const std::string printed = Printed();
  // The hardcopy is 5 setup bytes and 20 bands of 1487 bytes, 29745 in all, with two line feeds
  // before it and two after.
  ASSERT_EQ(printed.size(), 2 + 29745 + 2u);
  // Two line feeds, then ESC @ (reset) and ESC 3 with 24 as the line spacing, the height of a
  // band. The literal is split because "\x1B3" would be read as one hex escape.
  EXPECT_EQ(printed.substr(0, 7),
            "\n\n\x1B@\x1B"
            "3\x18");
  // The first of these three ends the last band; the other two follow the hardcopy.
  EXPECT_EQ(printed.substr(printed.size() - 3), "\n\n\n");

  const ScreenImage s = ReadScreenImage(png);
  ASSERT_FALSE(s.pixels.empty());
  // Eight blanks of margin, a 5-byte bit image header, 491 columns of 3 bytes and a line feed. The
  // header's last two bytes hold the column count, low byte first: 0xEB + 256 * 0x01 = 491.
  const std::size_t bandSize = 8 + 5 + 1473 + 1;
  for (int band = 0; band < 20; ++band) {
    const std::size_t at = 7 + band * bandSize;
    ASSERT_EQ(printed.substr(at, 13), "        \x1B*!\xEB\x01") << band;
    ASSERT_EQ(printed[at + bandSize - 1], '\n') << band;
    for (int c = 0; c < 491; ++c) {
      for (int r = 0; r < 24; ++r) {
        // Three bytes make a column of 24 dots, top dot in the highest bit: r = 10 is bit 5 of the
        // second byte.
        const auto byte = static_cast<std::uint8_t>(printed[at + 13 + 3 * c + r / 8]);
        const bool dot = (byte >> (7 - r % 8)) & 1;
        const int x = 150 + c, y = 24 * band + r;
        // Every colour but 0 prints as a dot. The last column, c = 490, is x 640, just off the
        // screen, and must stay blank; the x test also keeps At() inside the image.
        ASSERT_EQ(dot, x < 640 && s.At(x, y) != 0) << x << ", " << y;
      }
    }
  }
}

TEST_F(EndToEndTest, KeyLoop) {
  // Upper and lower case act alike, and the end of the input ends the loop as well. The "\0H" case
  // needs its explicit length, or the string would stop at the zero byte.
  const struct {
    std::string keys, printed;
  } cases[] = {
      {"L", "\n\n"},
      {"lL", "\n\n\n\n"},
      {"F", "\f"},
      {"fLF", "\f\n\n\f"},
      {"LxL", "\n\n"},  // any other key ends the loop
      {"\x1B"
       "F",
       "<none>"},                         // Esc
      {std::string("\0H", 2), "<none>"},  // an extended key's first byte
      {"q", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Runs append to the printer file, so the previous case's output has to go first.
    std::remove(prn.c_str());
    const RunResult run = Run(c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, UsageRunConsole());
    EXPECT_EQ(Printed(), c.printed);
  }
}

TEST_F(EndToEndTest, PrinterFileIsAppendedTo) {
  testsupport::WriteFile(prn, "before");
  Run("L");
  Run("F");
  EXPECT_EQ(Printed(), "before\n\n\f");
}

TEST_F(EndToEndTest, PrinterCommand) {
  const std::string file = dir + "/piped.prn";
  const RunResult run = Run("HL", "|cat > '" + file + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string printed = ReadFile(file);
  // One run sends both jobs through the pipe: the hardcopy with its four line feeds, then the two
  // of L.
  EXPECT_EQ(printed.size(), 2 + 29745 + 2 + 2u);
}

// Several keys need the printer in each run, yet one warning line is expected, with status 0 and
// unchanged console output.
TEST_F(EndToEndTest, PrinterTroubleWarnsOnceAndTheRunGoesOn) {
  const std::string missing = dir + "/no/such/lp0";
  RunResult run = Run("HLFL", missing);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, UsageRunConsole());
  EXPECT_EQ(run.err,
            "zentavio: printer: cannot open '" + missing + "': No such file or directory\n");

  run = Run("HLF", "|false");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, UsageRunConsole());
  // The wording after the prefix is left open for a failing command; the count below still holds
  // it to one line.
  EXPECT_EQ(run.err.rfind("zentavio: printer: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The largest data set: 1001 values, every one listed, the five at each
// end beyond 0.5 % and 99.5 % reported instead of plotted.
TEST_F(EndToEndTest, ThousandAndOneValues) {
  // No time zone or file time is set here, so the date in the title is unknown and must not be
  // compared.
  RunOptions options;
  options.env = {{"ZENTAVIO_SCREEN", png}};
  const RunResult run = testsupport::Run(
      {ZENTAVIO_BIN, std::string(ZENTAVIO_SOURCE_DIR) + "/examples/bench1001.dat"}, options);
  EXPECT_EQ(run.status, 0);
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = run.out.find(what, at)) != std::string::npos; at += what.size())
      ++n;
    return n;
  };
  EXPECT_EQ(count("data="), 1001u);
  EXPECT_EQ(count("eof 1 !! "), 1u);
  // This word belongs to the prompt that follows a message; none may appear in this run.
  EXPECT_EQ(count(Sjis("確認")), 0u);
  EXPECT_EQ(count(Sjis("y[%] が小さすぎる ") + kCrLf), 5u);
  EXPECT_EQ(count(Sjis("y[%] が大きすぎる ") + kCrLf), 5u);
  // Numbers are padded to three places, so 995 starts its line without a blank and 1001 simply
  // runs one place wider.
  EXPECT_NE(run.out.find("\r\n995 1."), std::string::npos);
  // The first 7 bytes of TitleAt20() are the cursor move alone, which shows that the title follows
  // the last listed value without depending on its text.
  EXPECT_NE(run.out.find("1001 1.164E+2\r\n" + TitleAt20().substr(0, 7)), std::string::npos);
  const ScreenImage s = ReadScreenImage(png);
  ASSERT_FALSE(s.pixels.empty());
  EXPECT_TRUE(s.AnyIn(6, 390, 40, 610, 430));
  EXPECT_TRUE(s.AnyIn(4, 170, 40, 340, 430));
}

}  // namespace
