/*
 * Checks the hardcopy printing by catching the printer's bytes in a string and comparing them with
 * what the screen holds. The tests either run VGAHardCopy and check the whole stream, made up of a
 * header and then, for each band, margin blanks, a graphics command, column bytes and a line end,
 * or print a single band with PrintBand and compare its columns with ReferenceColumns, a plain
 * pixel-by-pixel model. SetUp must run before printing, since it clears the screen, keys and
 * hardcopy state and connects the printer to `out`; some tests call it again between cases.
 */
#include "hardcpts/hardcpts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/devices/printer.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"

namespace {

using Bytes = std::string;

// Takes a list of numbers rather than a string literal, so that zero bytes are kept and do not end
// the string.
Bytes B(std::initializer_list<int> bytes) {
  Bytes s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Pixels are stored row after row. The position is not checked, so callers must stay within the
// screen.
void Put(int x, int y, int colour) {
  platform::screen.pixels[y * platform::kScreenWidth + x] = static_cast<std::uint8_t>(colour);
}

class HardcopyTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen();
    platform::UseFakeKeys("", "");
    hardcpts::ResetHardcopy();
    out.clear();
    platform::PrinterToMemory(&out);
  }
  // Disconnects the printer, which was given the address of `out`, before the fixture and its
  // string are destroyed.
  void TearDown() override { platform::PrinterToMemory(nullptr); }

  // Prints one band and gives its column bytes, without the graphics
  // command before them and the line end after.
  void PrintColumns(const hardcpts::BandJob& job, std::uint16_t y0, Bytes& columns) {
    out.clear();
    hardcpts::PrintBand(job, y0);
    // The ESC/P command is 5 bytes long, with the column count in two of them, and the line end is
    // one byte. The other types send 6 bytes, with the count as four digits, and end the line with
    // two.
    const std::size_t command = job.type == 'E' ? 5 : 6;
    const std::size_t end = job.type == 'E' ? 1 : 2;
    // Keeps the length passed to substr from wrapping below zero. ASSERT macros need a function
    // that returns void, which is why the columns are handed back through a reference.
    ASSERT_GT(out.size(), command + end);
    columns = out.substr(command, out.size() - command - end);
  }

  Bytes out;
};

// A screen with every colour somewhere and a pattern that differs from
// column to column and row to row.
void PatternScreen() {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      // v runs from 0 to 22 and values from 16 up turn black, so about a third of the pixels are
      // unlit. At (1, 0) v is 7, and at (1, 1) it is 21, which gives black.
      int v = (x * 7 + y * 13 + (x * y) % 11) % 23;
      Put(x, y, v < 16 ? v : 0);
    }
  }
}

TEST_F(HardcopyTest, DriverCallSendsHeaderAndTwentyBandsMatchingTheScreen) {
  PatternScreen();
  hardcpts::VGAHardCopy('E', 150, 640, 0, 460, 33, 8, 1);
  // Bands start at rows 0, 24, ... 456, the last start not above 460, which makes 20. Each takes 8
  // + 5 + 491 * 3 + 1 = 1487 bytes, and 5 + 20 * 1487 = 29745.
  ASSERT_EQ(out.size(), 29745u);
  EXPECT_EQ(out.substr(0, 5), B({0x1B, 0x40, 0x1B, 0x33, 0x18}));
  const std::size_t bandSize = 8 + 5 + 491 * 3 + 1;
  for (int band = 0; band < 20; ++band) {
    const std::size_t at = 5 + band * bandSize;
    const int y0 = 24 * band;
    ASSERT_EQ(out.substr(at, 8), Bytes(8, ' ')) << "band " << band;
    // The last two bytes are the column count, low byte first: 640 - 150 + 1 = 491 = 01EBh.
    ASSERT_EQ(out.substr(at + 8, 5), B({0x1B, 0x2A, 0x21, 0xEB, 0x01})) << "band " << band;
    ASSERT_EQ(out[at + bandSize - 1], '\x0A') << "band " << band;
    for (int c = 0; c < 491; ++c) {
      const int x = 150 + c;
      for (int r = 0; r < 24; ++r) {
        // The 13 skips the 8 margin blanks and the 5 command bytes. Each column has three bytes,
        // and row r is in byte r / 8 with the topmost row in the high bit.
        const auto byte = static_cast<std::uint8_t>(out[at + 13 + 3 * c + r / 8]);
        const bool dot = (byte >> (7 - r % 8)) & 1;
        // Column 640 is part of the band but not of the screen, so its dots must be blank. The
        // test on x comes first so that ReadPixel is not asked for it.
        const bool pixel = x < 640 && platform::ReadPixel(x, y0 + r) != 0;
        ASSERT_EQ(dot, pixel) << "x " << x << " y " << y0 + r;
      }
    }
  }
}

// One band as the dots read pixel by pixel: column by column, 24 dots from
// the top (each pixel twice when the dots are doubled), the top dot in the
// high bit for ESC/P and in the low bit otherwise.
Bytes ReferenceColumns(const hardcpts::BandJob& job, int y0) {
  Bytes out;
  for (int x = job.xL; x <= job.xR; ++x) {
    Bytes column;
    for (int b = 0; b < 3; ++b) {
      int v = 0;
      for (int k = 0; k < 8; ++k) {
        const int dot = 8 * b + k;
        // With doubled dots, 10 and 11 both read row y0 + 5, so the 24 dots of a band cover 12
        // rows.
        const int y = y0 + (job.dotSize == 1 ? dot : dot / 2);
        if (x < 640 && y < 480 && platform::ReadPixel(x, y) != 0)
          v |= job.type == 'E' ? 0x80 >> k : 1 << k;
      }
      column.push_back(static_cast<char>(v));
    }
    // Doubling the width sends the three bytes of a column twice in a row.
    out += job.dotSize == 1 ? column : column + column;
  }
  return out;
}

TEST_F(HardcopyTest, BandsMatchTheScreenPixelByPixel) {
  PatternScreen();
  struct Case {
    std::uint16_t xL, xR, y0;
  };
  // Besides the full width, these cover bands that run past the right edge or the bottom, one
  // wholly to the right of the screen, the last row alone and a band starting just below it.
  const Case cases[] = {{0, 639, 0},   {150, 640, 460}, {1, 8, 477}, {630, 700, 13},
                        {700, 705, 0}, {0, 0, 479},     {5, 5, 480}};
  for (std::uint8_t type : {'E', 'N', 'X'}) {
    for (std::uint16_t dotSize : {1, 2}) {
      for (const Case& c : cases) {
        const hardcpts::BandJob job{type, c.xL, c.xR, 39, dotSize};
        Bytes columns;
        ASSERT_NO_FATAL_FAILURE(PrintColumns(job, c.y0, columns));
        EXPECT_EQ(columns, ReferenceColumns(job, c.y0))
            << "type " << type << " dots " << dotSize << " columns " << c.xL << "-" << c.xR
            << " from row " << c.y0;
      }
    }
  }
}

// Every byte value a pixel may hold, with many black pixels among them so
// that dots differ from their neighbours; bytes with only the high bit or
// only the low bit set are the ones a wrong lit test misses.
void AnyByteScreen(std::mt19937& random) {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      // One draw supplies the whole pixel: the remainder by 3 picks black, a special byte or an
      // arbitrary one, and higher bits pick the value. The arbitrary byte may be 0 as well.
      const unsigned r = random();
      const int special[] = {0x80, 0x01, 0xFF, 0x7F};
      Put(x, y,
          r % 3 == 0   ? 0
          : r % 3 == 1 ? special[(r >> 8) % 4]
                       : static_cast<int>(r >> 16) & 0xFF);
    }
  }
}

TEST_F(HardcopyTest, BandsOfEveryPixelByteAtTheEdgesMatchTheScreen) {
  // A fixed seed gives the same screen and the same cases on every run, so a failure can be
  // repeated.
  std::mt19937 random(20261220);
  AnyByteScreen(random);
  struct Case {
    std::uint16_t xL, xR, y0;
  };
  // Widths around a multiple of eight, the right edge inside, on and past the
  // screen's, the last full band, partial bands and a band below the screen.
  std::vector<Case> cases = {{0, 7, 0},       {0, 8, 0},       {3, 18, 100},    {632, 639, 456},
                             {633, 640, 457}, {639, 647, 466}, {640, 660, 0},   {0, 639, 468},
                             {1, 16, 479},    {200, 215, 480}, {638, 639, 479}, {0, 0, 455}};
  for (int i = 0; i < 40; ++i) {
    // Bands are 1 to 40 columns wide and start at columns up to 699 and rows up to 489, so some of
    // them lie partly or wholly off the screen.
    const auto xL = static_cast<std::uint16_t>(random() % 700);
    const auto xR = static_cast<std::uint16_t>(xL + random() % 40);
    cases.push_back({xL, xR, static_cast<std::uint16_t>(random() % 490)});
  }
  for (std::uint8_t type : {'E', 'N'}) {
    for (std::uint16_t dotSize : {1, 2}) {
      for (const Case& c : cases) {
        const hardcpts::BandJob job{type, c.xL, c.xR, 38, dotSize};
        Bytes columns;
        ASSERT_NO_FATAL_FAILURE(PrintColumns(job, c.y0, columns));
        ASSERT_EQ(columns, ReferenceColumns(job, c.y0))
            << "type " << type << " dots " << dotSize << " columns " << c.xL << "-" << c.xR
            << " from row " << c.y0;
      }
    }
  }
}

// A black screen with lone pixels: most groups of eight dots are all black,
// and a lit one may be any of its dots, with only its high or low bit set.
TEST_F(HardcopyTest, LonePixelsOnBlackMatchTheScreen) {
  std::mt19937 random(1220);
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const unsigned r = random();
      const int lit[] = {0x80, 0x01, 0x0F, 0x40};
      Put(x, y, r % 150 == 0 ? lit[(r >> 8) % 4] : 0);
    }
  }
  for (std::uint8_t type : {'E', 'N'}) {
    for (std::uint16_t dotSize : {1, 2}) {
      // The step of 23 is one less than the height of a band, so the starts fall on ever different
      // rows and lit pixels land on different dots of the three bytes.
      for (std::uint16_t y0 = 0; y0 < platform::kScreenHeight; y0 += 23) {
        const hardcpts::BandJob job{type, 3, 637, 39, dotSize};
        Bytes columns;
        ASSERT_NO_FATAL_FAILURE(PrintColumns(job, y0, columns));
        ASSERT_EQ(columns, ReferenceColumns(job, y0))
            << "type " << type << " dots " << dotSize << " from row " << y0;
      }
    }
  }
}

// A pixel of colour 7 in the band's second row of column xL, all else black.
struct TypeCase {
  std::uint8_t type;
  // The header comes once, and command and end enclose the columns of a band. `column` is what the
  // lit pixel gives: second from the top, it is 40h with the top dot in the high bit and 02h with
  // it in the low bit.
  Bytes header, command, column, end;
};

TEST_F(HardcopyTest, CommandSets) {
  const TypeCase cases[] = {
      {'E', B({0x1B, 0x40, 0x1B, 0x33, 0x18}), B({0x1B, 0x2A, 38, 3, 0}), B({0x40, 0, 0}),
       B({0x0A})},
      {'N', B({0x1B, 0x3E, 0x1A, 0x46, 0x1B, 0x54, 0x31, 0x36, 0x0D, 0x1A, 0x42}),
       B({0x1B, 0x4A, '0', '0', '0', '3'}), B({0x02, 0, 0}), B({0x0A, 0x0D})},
      {'e', B({0x1B, 0x3E, 0x1B, 0x54, 0x31, 0x38, 0x0D, 0x1B, 0x44}),
       B({0x1B, 0x4A, '0', '0', '0', '3'}), B({0x02, 0, 0}), B({0x0D, 0x0A})},
      {'X', B({0x1B, 0x3E, 0x1B, 0x54, 0x31, 0x38, 0x0D, 0x1B, 0x44}),
       B({0x1B, 0x4A, '0', '0', '0', '3'}), B({0x02, 0, 0}), B({0x0D, 0x0A})},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.type)));
    // Clears the screen and the output of the type before. The types are case-sensitive: 'e' gets
    // the same bytes as 'X', not those of 'E'.
    SetUp();
    Put(20, 101, 7);
    hardcpts::VGAHardCopy(c.type, 20, 22, 100, 100, 38, 0, 1);
    EXPECT_EQ(out, c.header + c.command + c.column + B({0, 0, 0, 0, 0, 0}) + c.end);
  }
}

TEST_F(HardcopyTest, TypeNSendsTheColumnCountAsFourDigits) {
  // Mode 99 is accepted here, as the mode is checked for type E only. The last band start is
  // inclusive, so 0 to 24 gives two bands.
  hardcpts::VGAHardCopy('N', 150, 640, 0, 24, 99, 0, 1);
  const Bytes header = B({0x1B, 0x3E, 0x1A, 0x46, 0x1B, 0x54, 0x31, 0x36, 0x0D, 0x1A, 0x42});
  const Bytes band = B({0x1B, 0x4A, '0', '4', '9', '1'}) + Bytes(1473, '\0') + B({0x0A, 0x0D});
  EXPECT_EQ(out, header + band + band);
}

TEST_F(HardcopyTest, WrongModeForEscPGivesTheUsageLineAndPrintsNothing) {
  testing::internal::CaptureStderr();
  hardcpts::VGAHardCopy('E', 150, 640, 0, 460, 34, 8, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn\r\n");
  // Not even the header is sent, so the mode has to be checked before the first byte goes out.
  EXPECT_EQ(out, "");
  for (int mode : {33, 38, 39}) {
    out.clear();
    hardcpts::VGAHardCopy('E', 0, 0, 0, 0, static_cast<std::uint16_t>(mode), 0, 1);
    // The mode goes unchanged into the third byte of the command, followed by a count of one
    // column and its three blank bytes.
    EXPECT_EQ(out, B({0x1B, 0x40, 0x1B, 0x33, 0x18, 0x1B, 0x2A, mode, 1, 0, 0, 0, 0, 0x0A}));
  }
}

TEST_F(HardcopyTest, DoubleDotsRepeatRowsAndColumns) {
  Put(3, 5, 9);   // band 0, pixel row 5: dots 10 and 11
  Put(9, 12, 1);  // band 1, pixel row 0: dots 0 and 1
  hardcpts::VGAHardCopy('E', 0, 9, 0, 12, 33, 0, 2);
  const Bytes header = B({0x1B, 0x40, 0x1B, 0x33, 0x18});
  // The count is of dots and not of pixels: 10 columns doubled make 20.
  const Bytes command = B({0x1B, 0x2A, 33, 20, 0});
  Bytes band0 = command, band1 = command;
  for (int x = 0; x <= 9; ++x) {
    // Dots 10 and 11 are the third and fourth of the middle byte, 20h + 10h = 30h. In band 1,
    // which starts at row 12, dots 0 and 1 give 80h + 40h = C0h.
    Bytes col = x == 3 ? B({0, 0x30, 0}) : B({0, 0, 0});
    band0 += col + col;
    col = x == 9 ? B({0xC0, 0, 0}) : B({0, 0, 0});
    band1 += col + col;
  }
  EXPECT_EQ(out, header + band0 + B({0x0A}) + band1 + B({0x0A}));
}

TEST_F(HardcopyTest, Margins) {
  for (int margin : {0, 1, 131, 132, 500}) {
    out.clear();
    hardcpts::VGAHardCopy('E', 0, 0, 0, 0, 33, static_cast<std::uint16_t>(margin), 1);
    // Margins from 1 to 131 are printed as that many blanks. A larger one is dropped altogether,
    // not cut to 131.
    const std::size_t blanks = margin >= 1 && margin <= 131 ? margin : 0;
    EXPECT_EQ(out, B({0x1B, 0x40, 0x1B, 0x33, 0x18}) + Bytes(blanks, ' ') +
                       B({0x1B, 0x2A, 33, 1, 0, 0, 0, 0, 0x0A}))
        << "margin " << margin;
  }
}

TEST_F(HardcopyTest, TopBelowLastBandStartSendsOnlyTheHeader) {
  hardcpts::VGAHardCopy('E', 150, 640, 461, 460, 33, 8, 1);
  EXPECT_EQ(out, B({0x1B, 0x40, 0x1B, 0x33, 0x18}));
}

TEST_F(HardcopyTest, BandPastTheScreenBottomPrintsBlankDots) {
  for (int y = 470; y < 480; ++y) Put(0, y, 15);
  Put(639, 479, 2);
  hardcpts::VGAHardCopy('E', 0, 639, 470, 470, 39, 0, 1);
  ASSERT_EQ(out.size(), 5 + 5 + 640 * 3 + 1u);
  EXPECT_EQ(out.substr(10, 3), B({0xFF, 0xC0, 0}));  // rows 470 to 479, then 14 blank
  // Row 479 is dot 9 of this band, the second dot of the middle byte, hence 40h.
  EXPECT_EQ(out.substr(10 + 639 * 3, 3), B({0, 0x40, 0}));
  EXPECT_EQ(out.substr(13, 638 * 3), Bytes(638 * 3, '\0'));
}

TEST_F(HardcopyTest, EKeyEndsAfterTheBandInProgress) {
  // A key typed during each of the first three bands; the last is E.
  for (const char* keys : {"abcE",
                           "ab\x1B"
                           "e"}) {
    SetUp();
    platform::UseFakeKeys(keys, "");
    hardcpts::VGAHardCopy('E', 150, 640, 0, 460, 33, 8, 1);
    // The size fits one key taken before each band: the first three keys let three bands print,
    // and the fourth, an E of either case, stops the run before the next. Esc has no such effect.
    EXPECT_EQ(out.size(), 5 + 3 * (8 + 5 + 1473 + 1u)) << keys;
    EXPECT_EQ(out.back(), '\x0A');
    EXPECT_FALSE(platform::KeyWaiting());
  }
  SetUp();
  platform::UseFakeKeys("E", "");
  hardcpts::VGAHardCopy('E', 150, 640, 0, 460, 33, 8, 1);
  // An E that is already waiting at the start leaves only the header.
  EXPECT_EQ(out, B({0x1B, 0x40, 0x1B, 0x33, 0x18}));
}

TEST_F(HardcopyTest, OtherKeysAreConsumedWithoutEffect) {
  platform::UseFakeKeys("xH", "");
  hardcpts::VGAHardCopy('E', 150, 640, 0, 460, 33, 8, 1);
  // All 20 bands are printed although there are only two keys, so the run does not wait for a key
  // once they are used up.
  EXPECT_EQ(out.size(), 29745u);
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(HardcopyTest, LineAndFormFeed) {
  hardcpts::PrintLineFeed();
  hardcpts::PrintFormFeed();
  hardcpts::PrintLineFeed();
  EXPECT_EQ(out, B({0x0A, 0x0C, 0x0A}));
}

using HardcopyDeathTest = HardcopyTest;

TEST_F(HardcopyDeathTest, LimitsEndTheRun) {
  // Each limit is passed by a small amount. Doubling 32769 columns gives 65538, too many for a
  // two-byte count, and 10000 columns do not fit in four digits.
  EXPECT_EXIT(hardcpts::VGAHardCopy('E', 10, 9, 0, 0, 33, 0, 1), testing::ExitedWithCode(2),
              "run-time error: hardcopy: last column below first column");
  EXPECT_EXIT(hardcpts::VGAHardCopy('E', 0, 32768, 0, 0, 33, 0, 2), testing::ExitedWithCode(2),
              "run-time error: hardcopy: more than 65535 columns");
  EXPECT_EXIT(hardcpts::VGAHardCopy('N', 0, 9999, 0, 0, 33, 0, 1), testing::ExitedWithCode(2),
              "run-time error: hardcopy: more than 9999 columns");
  // Bands would start at 65500 and 65524. The next start, 65548, would come out as 12 in sixteen
  // bits and never get past the last row.
  EXPECT_EXIT(hardcpts::VGAHardCopy('E', 0, 0, 65500, 65535, 33, 0, 1), testing::ExitedWithCode(2),
              "run-time error: hardcopy: band start beyond row 65535");
}

TEST_F(HardcopyTest, LargestCountsStillPrint) {
  hardcpts::VGAHardCopy('N', 0, 9998, 0, 0, 33, 0, 1);
  // Type N's header is 11 bytes long, so the command starts at 11. Columns 0 to 9998 are 9999, the
  // largest count of four digits.
  EXPECT_EQ(out.substr(11, 6), B({0x1B, 0x4A, '9', '9', '9', '9'}));
  out.clear();
  hardcpts::VGAHardCopy('E', 0, 65534, 0, 0, 33, 0, 1);
  // Both count bytes are FFh for 65535 columns. Those past the screen's right edge are still sent,
  // as the total size shows.
  EXPECT_EQ(out.substr(5, 5), B({0x1B, 0x2A, 33, 0xFF, 0xFF}));
  EXPECT_EQ(out.size(), 5 + 5 + 65535 * 3 + 1u);
}

}  // namespace
