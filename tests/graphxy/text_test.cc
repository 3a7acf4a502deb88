/*
 * Compares whole screens to check how graphxy draws text. A test draws into platform::screen,
 * paints the cells it expects into the copy `want`, by index or with the glyphtest painters, and
 * lets Differs compare the two, so a stray pixel fails as well as a missing one. Since `want` has
 * to start out equal to the screen, tests that loop over cases refill the screen and copy it again
 * before each draw. Console output and typed keys are faked, and range errors are checked by exit
 * code 2 and message.
 */
#include "graphxy/text.h"

#include <gtest/gtest.h>

#include <string>

#include "graphxy/glyphs.h"
#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "support/sjis.h"

namespace {

using glyphtest::Differs;
using glyphtest::PaintAnk;
using glyphtest::PaintKanji;
using glyphtest::Pixels;

constexpr int kBackground = 9;  // shows the black of every opaque cell

// A code no glyph table has: the trail byte 7Fh is never used.
constexpr char kNoGlyph[] = "\x85\x7F";

// Joins the bytes at i and i + 1 into one code, lead byte high: 85h and 7Fh give 857Fh. The casts
// to unsigned char matter where char is signed, as a byte from 80h up would otherwise widen to a
// negative number and spoil the high bits. The string must hold a byte at i + 1.
std::uint16_t CodeAt(const std::string& s, std::size_t i) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[i]) << 8 |
                                    static_cast<unsigned char>(s[i + 1]));
}

class TextTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen();
    // Console text stays off the screen under test.
    platform::SetConsoleScreenSink(nullptr);
    platform::screen.pixels.fill(kBackground);
    // Copied after the fill, so that a pixel no test paints is expected to keep the background
    // colour.
    want = platform::screen.pixels;
    platform::UseFakeKeys("", "");
  }

  // What the console got while `draw` ran.
  template <class F>
  std::string ConsoleOutput(F draw) {
    testing::internal::CaptureStdout();
    draw();
    // Flushed before the capture is read, so that text the console still holds is counted for this
    // draw and not for a later one.
    platform::ConsoleFlush();
    return testing::internal::GetCapturedStdout();
  }

  Pixels want;
};

TEST_F(TextTest, GlyphRowsPutBitSevenLeftAndClearBitsInBlack) {
  // A1h is 1010 0001 in binary: columns 10, 12 and 17 get the colour, and the clear bits between
  // them are written as 0 rather than left at the background.
  graphxy::DrawGlyphRow8(0xA1, 10, 5, 7, 1);
  const int row8[] = {7, 0, 7, 0, 0, 0, 0, 7};
  for (int j = 0; j < 8; ++j) want[5 * 640 + 10 + j] = row8[j];

  graphxy::DrawGlyphRow16(0x8003, 30, 6, 14, 0);
  for (int j = 0; j < 16; ++j) want[6 * 640 + 30 + j] = (j == 0 || j >= 14) ? 14 : 0;
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, DoubledGlyphRowsStartOneColumnLeft) {
  // The sixteen columns run from 9 to 24, not from 10: bit 7 fills 9 and 10, bit 0 fills 23 and
  // 24.
  graphxy::DrawGlyphRow8(0x81, 10, 5, 7, 2);
  for (int c = 9; c <= 24; ++c) want[5 * 640 + c] = (c <= 10 || c >= 23) ? 7 : 0;

  // Magnification 5 doubles just as 2 does. Bit 14 is the second bit from the left, so it fills
  // columns 101 and 102, and bit 0 fills 129 and 130.
  graphxy::DrawGlyphRow16(0x4001, 100, 8, 3, 5);
  for (int c = 99; c <= 130; ++c) want[8 * 640 + c] = (c == 101 || c == 102 || c >= 129) ? 3 : 0;
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
  const char empty[4] = {};
  // Covers both kinds of empty text: an array whose first byte is NUL, and a default Chars.
  EXPECT_EQ(ConsoleOutput([&] {
              graphxy::DrawAnkText(100, 100, empty, 7, 1, 1);
              graphxy::DrawText(100, 100, empty, 7, 2, 2);
              graphxy::DrawText(100, 100, platform::Chars(), 7, 1, 1);
              graphxy::DrawAnkText(100, 100, platform::Chars(), 7, 1, 1);
            }),
            "");
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, AnkTextDrawsEveryByteFromTheWholeTable) {
  // DrawText would pair 82h with the byte after it. DrawAnkText gives every byte its own cell,
  // eight columns apart, and the empty console output shows that no glyph lookup failed.
  const char text[] = "A\x82\xB1\xDF\xFF";
  EXPECT_EQ(ConsoleOutput([&] { graphxy::DrawAnkText(200, 50, text, 7, 1, 1); }), "");
  for (int i = 0; i < 5; ++i) PaintAnk(want, 200 + 8 * i, 50, text[i], 7);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, AnkTextStopsAtTheCapacity) {
  // The array has no NUL, so only the capacity of 2 given to Chars keeps the 'c' from being drawn.
  const char text[3] = {'a', 'b', 'c'};
  graphxy::DrawAnkText(10, 10, platform::Chars(text, 2), 7, 1, 1);
  PaintAnk(want, 10, 10, 'a', 7);
  PaintAnk(want, 18, 10, 'b', 7);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, MagnificationDoublesEachDirectionOnItsOwn) {
  const struct {
    std::uint16_t xMag, yMag;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {7, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "xMag " << c.xMag << " yMag " << c.yMag);
    platform::screen.pixels.fill(kBackground);
    want = platform::screen.pixels;
    graphxy::DrawAnkText(40, 30, "Zq", 7, c.xMag, c.yMag);
    // Only "above 1" counts: 0 acts like 1, and 7 and 3 act like 2. The second cell follows at 40
    // + 8 = 48, or at 40 + 16 = 56 when the width is doubled.
    const bool xd = c.xMag > 1, yd = c.yMag > 1;
    PaintAnk(want, 40, 30, 'Z', 7, xd, yd);
    PaintAnk(want, xd ? 56 : 48, 30, 'q', 7, xd, yd);
    EXPECT_EQ(Differs(want), "");
  }
}

TEST_F(TextTest, DrawTextPutsSingleByteCellsThreeRowsLower) {
  graphxy::DrawText(365, 19, "[%]", 7, 1, 1);
  PaintAnk(want, 365, 22, '[', 7);
  PaintAnk(want, 373, 22, '%', 7);
  PaintAnk(want, 381, 22, ']', 7);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, DrawTextMixesDoubleAndSingleByteCells) {
  const std::string text = testsupport::Sjis("表示") + "A";
  graphxy::DrawText(100, 200, text, 7, 1, 1);
  // CodeAt takes byte offsets, so the second kanji is at 2. A double-byte cell moves the position
  // 16 columns, which puts the 'A' at 132, and only the 'A' is moved down by three rows.
  PaintKanji(want, 100, 200, CodeAt(text, 0), 7);
  PaintKanji(want, 116, 200, CodeAt(text, 2), 7);
  PaintAnk(want, 132, 203, 'A', 7);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, DoubledDrawTextMovesSingleByteCellsSixRowsLower) {
  const std::string text = "x" + testsupport::Sjis("字") + "y";
  graphxy::DrawText(50, 60, text, 6, 2, 2);
  // The offset of three rows doubles with the height: 60 + 6 = 66. Doubled widths are 16 for a
  // single-byte cell and 32 for a kanji, hence columns 50, 66 and 98.
  PaintAnk(want, 50, 66, 'x', 6, true, true);
  PaintKanji(want, 66, 60, CodeAt(text, 1), 6, true, true);
  PaintAnk(want, 98, 66, 'y', 6, true, true);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, HalfWidthKatakanaIsTakenAsALeadByte) {
  // B1h and "A" form one double-byte code; no single-byte "A" cell follows.
  (void)ConsoleOutput([] {
    // The literal is split after B1h because a hex escape takes in all the hex digits that follow,
    // and 'A' and 'B' are such digits.
    graphxy::DrawText(300, 300,
                      "\xB1"
                      "AB",
                      7, 1, 1);
  });
  PaintKanji(want, 300, 300, 0xB141, 7);
  PaintAnk(want, 316, 303, 'B', 7);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, LeadByteBeforeTheNulTakesTheNulAsTrail) {
  // The NUL lies within the capacity of 3, so it can be read as a trail byte and gives the code
  // 8800h. The text then ends at its capacity.
  const char text[3] = {'A', '\x88', '\0'};
  (void)ConsoleOutput([&] { graphxy::DrawText(20, 20, text, 7, 1, 1); });
  PaintAnk(want, 20, 23, 'A', 7);
  PaintKanji(want, 28, 20, 0x8800, 7);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, LaterTextReplacesEarlierCellsCompletely) {
  const std::string kanji = testsupport::Sjis("漢");
  graphxy::DrawText(100, 100, "WWWW", 14, 1, 1);
  graphxy::DrawText(104, 101, kanji, 7, 1, 1);
  graphxy::DrawAnkText(110, 90, "\xDB", 4, 1, 1);
  // Painted in the order of the draws, since the cells overlap and the last one written has to
  // win, black pixels included.
  for (int i = 0; i < 4; ++i) PaintAnk(want, 100 + 8 * i, 103, 'W', 14);
  PaintKanji(want, 104, 101, CodeAt(kanji, 0), 7);
  PaintAnk(want, 110, 90, 0xDB, 4);
  EXPECT_EQ(Differs(want), "");
}

TEST_F(TextTest, FailedGlyphPromptsUntilE) {
  // `left` holds the keys that must still be unread afterwards. Either case of E ends the prompt,
  // and the last case shows that it also ends when there are no keys at all.
  const struct {
    const char* keys;
    const char* left;
  } cases[] = {{"x1eZ", "Z"}, {"EZ", "Z"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::UseFakeKeys("", c.keys);
    platform::screen.pixels.fill(kBackground);
    want = platform::screen.pixels;
    const std::string text = std::string(kNoGlyph) + "A";
    EXPECT_EQ(ConsoleOutput([&] { graphxy::DrawText(10, 10, text, 7, 1, 1); }),
              " error Kanji code ");
    // Every key up to the E is read; drawing goes on with a blank cell.
    for (const char* k = c.left; *k; ++k) EXPECT_EQ(platform::ReadKey('?'), *k);
    // ReadKey gives back its argument once the typed keys have run out, so a '?' here proves that
    // nothing else was left.
    EXPECT_EQ(platform::ReadKey('?'), '?');
    const std::uint8_t blank[32] = {};
    // The failed code still takes a full cell: 16 black columns from 10, with the 'A' after them
    // at 26.
    glyphtest::PaintCell(want, 10, 10, blank, 2, 7, false, false);
    PaintAnk(want, 26, 13, 'A', 7);
    EXPECT_EQ(Differs(want), "");
  }
}

TEST_F(TextTest, FetchedGlyphIsBlankAfterAFailure) {
  std::uint8_t glyph[32];
  // Filled with a pattern first, so that the zeros found below must have been written by the call.
  std::memset(glyph, 0xAA, sizeof glyph);
  EXPECT_EQ(ConsoleOutput([&] { graphxy::FetchKanjiGlyph(0x85, 0x7F, glyph); }),
            " error Kanji code ");
  for (std::uint8_t b : glyph) EXPECT_EQ(b, 0);
}

using TextDeathTest = TextTest;

TEST_F(TextDeathTest, LeadByteWithoutRoomForItsTrailIsARangeError) {
  // There is no NUL here, so the trail byte would be at index 2, past the end of the array. A
  // terminated text would supply its NUL as the trail instead.
  const char full[2] = {'A', '\x88'};
  EXPECT_EXIT(graphxy::DrawText(10, 10, full, 7, 1, 1), testing::ExitedWithCode(2),
              "run-time error: index out of range in DrawText");
  const char lone[1] = {'\xB1'};
  EXPECT_EXIT(graphxy::DrawText(10, 10, lone, 7, 1, 1), testing::ExitedWithCode(2),
              "run-time error: index out of range in DrawText");
}

TEST_F(TextDeathTest, DoubledWidthAtColumnZeroIsARangeError) {
  // A doubled row starts one column to the left of x, which for x = 0 would be column -1.
  EXPECT_EXIT(graphxy::DrawAnkText(0, 10, "A", 7, 2, 1), testing::ExitedWithCode(2),
              "run-time error: text position out of range");
  EXPECT_EXIT(graphxy::DrawText(0, 10, testsupport::Sjis("字"), 7, 2, 1),
              testing::ExitedWithCode(2), "run-time error: text position out of range");
}

TEST_F(TextDeathTest, PositionsBeyondTheSignedScreenRangeAreRangeErrors) {
  // The eighth column of the cell would be 32761 + 7 = 32768, one more than a signed 16-bit number
  // can hold.
  EXPECT_EXIT(graphxy::DrawAnkText(32761, 10, "A", 7, 1, 1), testing::ExitedWithCode(2),
              "run-time error: text position out of range");
  EXPECT_EXIT(graphxy::DrawAnkText(10, 32760, "A", 7, 1, 2), testing::ExitedWithCode(2),
              "run-time error: text position out of range");
  // DrawText adds three rows for a single-byte cell, and 65533 + 3 = 65536 would come out as 0 in
  // sixteen bits.
  EXPECT_EXIT(graphxy::DrawText(10, 65533, "A", 7, 1, 1), testing::ExitedWithCode(2),
              "run-time error: text position out of range");
}

TEST_F(TextTest, CellsNearTheSignedLimitAreClippedNotErrors) {
  // Column 32760 is the last that passes, as 32760 + 7 = 32767. The cell is far off the screen, so
  // nothing is painted into `want` for it.
  graphxy::DrawAnkText(32760, 32752, "A", 7, 1, 1);
  graphxy::DrawAnkText(636, 470, "AB", 7, 1, 1);
  // Four columns of the 'A' are visible. The 'B' would start at 644, beyond the last column 639,
  // and is not expected at all.
  PaintAnk(want, 636, 470, 'A', 7);
  EXPECT_EQ(Differs(want), "");
}

// Cells cut by the screen's edges keep the pixels that are on it, whatever
// the magnification, and draw nothing beside them; colours above 15 keep
// their low four bits.
TEST_F(TextTest, CellsCutByTheScreenEdgesKeepTheirVisiblePixels) {
  const std::string kanji = testsupport::Sjis("表");
  // Doubled cells start at x - 1, so x = 639 still shows two columns, 638 and 639, and x = 1 is
  // the smallest position that doubling accepts.
  const struct {
    const char* name;
    int x, y;
    bool kanji;
    std::uint16_t xMag, yMag;
  } cases[] = {
      {"right edge", 636, 100, false, 1, 1},
      {"right edge doubled", 630, 100, false, 2, 1},
      {"last column doubled", 639, 100, false, 2, 2},
      {"first column doubled", 1, 200, false, 2, 1},
      {"bottom edge", 300, 470, false, 1, 1},
      {"bottom edge doubled", 300, 460, false, 1, 2},
      {"below the screen", 300, 480, false, 1, 1},
      {"beyond the right", 700, 5, false, 2, 2},
      {"kanji at the corner", 630, 470, true, 1, 1},
      {"doubled kanji at the corner", 620, 460, true, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::screen.pixels.fill(kBackground);
    want = platform::screen.pixels;
    const bool xd = c.xMag > 1, yd = c.yMag > 1;
    const auto x = static_cast<std::uint16_t>(c.x), y = static_cast<std::uint16_t>(c.y);
    if (c.kanji) {
      // 1Dh is 29, and its low four bits are 13, the Dh that is painted into `want`.
      graphxy::DrawText(x, y, kanji, 0x1D, c.xMag, c.yMag);
      PaintKanji(want, c.x, c.y, CodeAt(kanji, 0), 0xD, xd, yd);
    } else {
      graphxy::DrawAnkText(x, y, "W", 0x1D, c.xMag, c.yMag);
      PaintAnk(want, c.x, c.y, 'W', 0xD, xd, yd);
    }
    EXPECT_EQ(Differs(want), "");
  }
}

}  // namespace
