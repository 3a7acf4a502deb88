#include "platform/screen/screenconsole.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "platform/screen/font.h"
#include "platform/screen/screen.h"
#include "support/sjis.h"

namespace {

class ScreenConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen();
    platform::HomeScreenConsole();
  }

  static void Write(std::string_view bytes) {
    for (char c : bytes) platform::ScreenConsoleByte(static_cast<unsigned char>(c));
  }

  // Does the cell at text position (column, row) show this glyph, light grey
  // on black, every pixel of it? `width` is 8 or 16.
  static testing::AssertionResult Shows(int column, int row, const std::uint8_t* glyph, int width) {
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < width; ++k) {
        unsigned bits = width == 8 ? glyph[r] : (glyph[2 * r] << 8 | glyph[2 * r + 1]);
        int want = (bits >> (width - 1 - k)) & 1 ? 7 : 0;
        int x = column * 8 + k, y = row * 16 + r;
        if (platform::ReadPixel(x, y) != want)
          return testing::AssertionFailure()
                 << "pixel " << x << "," << y << " is " << platform::ReadPixel(x, y);
      }
    return testing::AssertionSuccess();
  }
  static testing::AssertionResult ShowsAnk(int column, int row, unsigned char c) {
    return Shows(column, row, platform::GetAnkFont() + 16 * c, 8);
  }
  static testing::AssertionResult ShowsKanji(int column, int row, std::uint16_t code) {
    std::uint8_t glyph[32];
    platform::GetKanjiPattern(code, glyph);
    return Shows(column, row, glyph, 16);
  }
  static bool Blank(int x1, int y1, int x2, int y2, int colour = 0) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (platform::ReadPixel(x, y) != colour) return false;
    return true;
  }
  static void Cursor(int row, int column) {
    EXPECT_EQ(platform::screenConsole.row, row);
    EXPECT_EQ(platform::screenConsole.column, column);
  }
};

TEST_F(ScreenConsoleTest, TextAppearsAtTheCursorInOpaqueCells) {
  platform::screen.pixels.fill(4);  // the cells replace whatever was there
  Write("AB");
  EXPECT_TRUE(ShowsAnk(0, 0, 'A'));
  EXPECT_TRUE(ShowsAnk(1, 0, 'B'));
  EXPECT_TRUE(Blank(16, 0, 639, 15, 4));
  EXPECT_TRUE(Blank(0, 16, 15, 16, 4));
  Cursor(0, 2);
}

TEST_F(ScreenConsoleTest, LineEnds) {
  Write("AB\r\nC");  // CR LF: the next line's start
  EXPECT_TRUE(ShowsAnk(0, 1, 'C'));
  Write("\nD");  // LF alone keeps the column, as on the PC console
  EXPECT_TRUE(ShowsAnk(1, 2, 'D'));
  Write("\rE");
  EXPECT_TRUE(ShowsAnk(0, 2, 'E'));
  Cursor(2, 1);
}

TEST_F(ScreenConsoleTest, CursorSequenceIsOneBased) {
  Write("\x1b[1;21fT");  // the listing title at row 0, column 20
  EXPECT_TRUE(ShowsAnk(20, 0, 'T'));
  Write("\x1b[10;10fX");
  EXPECT_TRUE(ShowsAnk(9, 9, 'X'));
  Write("\x1b[5;1f");
  Cursor(4, 0);
  Write("\x1b[H");  // no numbers: home
  Cursor(0, 0);
  Write("\x1b[99;99f");  // beyond the screen: its last cell
  Cursor(29, 79);
  // Only the characters show, none of the sequence's bytes.
  platform::ResetScreen();
  platform::HomeScreenConsole();
  Write("\x1b[3;5f");
  EXPECT_TRUE(Blank(0, 0, 639, 479));
  Write("\x1b[2J");  // not obeyed, not shown
  EXPECT_TRUE(Blank(0, 0, 639, 479));
  Cursor(2, 4);
}

TEST_F(ScreenConsoleTest, DoubleByteCharactersTakeTwoCells) {
  const std::string text = testsupport::Sjis("正A");
  ASSERT_EQ(text,
            "\x90\xb3"
            "A");
  Write("x");
  Write(text);
  EXPECT_TRUE(ShowsKanji(1, 0, 0x90B3));
  EXPECT_TRUE(ShowsAnk(3, 0, 'A'));
  Cursor(0, 4);
  // Half-width katakana are single-byte.
  Write("\xb1");
  EXPECT_TRUE(ShowsAnk(4, 0, 0xB1));
  Cursor(0, 5);
  // A character never straddles the end of a line.
  Write("\x1b[4;80f\x90\xb3");
  EXPECT_TRUE(Blank(632, 48, 639, 63));
  EXPECT_TRUE(ShowsKanji(0, 4, 0x90B3));
  Cursor(4, 2);
}

TEST_F(ScreenConsoleTest, BrokenPairsAndControlBytes) {
  // A lead byte before a line end: a cell of its own, then the line end.
  Write("\x90\r\nA");
  EXPECT_TRUE(ShowsAnk(0, 1, 'A'));
  Cursor(1, 1);
  // Other control bytes show nothing and leave the cursor.
  platform::ResetScreen();
  Write("\x07\x08\x09\x01\x1f");
  EXPECT_TRUE(Blank(0, 0, 639, 479));
  Cursor(1, 1);
  // A double-byte code without a glyph shows a blank double cell.
  platform::screen.pixels.fill(4);
  Write("\x85\x40");
  EXPECT_TRUE(Blank(8, 16, 23, 31));
  Cursor(1, 3);
}

TEST_F(ScreenConsoleTest, WrapsAfterColumn79) {
  Write(std::string(80, 'W'));
  EXPECT_TRUE(ShowsAnk(79, 0, 'W'));
  Cursor(1, 0);
  Write("Z");
  EXPECT_TRUE(ShowsAnk(0, 1, 'Z'));
}

TEST_F(ScreenConsoleTest, NeverScrollsPastTheLastRow) {
  Write("\x1b[29;1fU\r\nL");
  EXPECT_TRUE(ShowsAnk(0, 28, 'U'));
  EXPECT_TRUE(ShowsAnk(0, 29, 'L'));
  Write("\r\nM");  // stays on row 29, over the L
  EXPECT_TRUE(ShowsAnk(0, 29, 'M'));
  EXPECT_TRUE(ShowsAnk(0, 28, 'U'));  // nothing moved up
  Write("\x1b[30;80fNO");             // wrapping at the very end stays too
  EXPECT_TRUE(ShowsAnk(79, 29, 'N'));
  EXPECT_TRUE(ShowsAnk(0, 29, 'O'));
  Cursor(29, 1);
}

// Text taken a piece at a time draws exactly what the same bytes draw one
// at a time, wherever a piece ends: inside a sequence, between the bytes of
// a pair, at the last column or row.
TEST_F(ScreenConsoleTest, TextInPiecesDrawsAsByteByByte) {
  const std::string tokens[] = {"A",
                                "z",
                                " ",
                                "~",
                                "\x7f",
                                "\x80",
                                "\xa0",
                                "\xb1",
                                "\xdf",
                                "\xfd",
                                "\xff",
                                "\r",
                                "\n",
                                "\r\n",
                                "\x07",
                                "\x1b",
                                "\x1b[",
                                "\x1b[30;80f",
                                "\x1b[30;79f",
                                "\x1b[1;80H",
                                "\x1b[12;3f",
                                "\x1b[;f",
                                "\x1b[99999;0f",
                                "\x1bX",
                                ";",
                                "5",
                                "\x90\xb3",
                                "\x88\xa0",
                                "\x85\x7f",
                                "\x85\x40",
                                "\x90",
                                "\x81",
                                "\xe0",
                                "\xfc",
                                "\x40",
                                "\xfc\xfc",
                                std::string(79, 'W')};
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) text += tokens[random() % std::size(tokens)];
    SCOPED_TRACE(testing::PrintToString(text));

    platform::ResetScreen();
    platform::HomeScreenConsole();
    Write(text);
    const auto want = platform::screen.pixels;
    const platform::ScreenConsoleState wantState = platform::screenConsole;

    platform::ResetScreen();
    platform::HomeScreenConsole();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min<std::size_t>(random() % 12, text.size() - at);
      platform::ScreenConsoleText(std::string_view(text).substr(at, n));
      at += n;
    }
    ASSERT_TRUE(platform::screen.pixels == want);
    const platform::ScreenConsoleState& got = platform::screenConsole;
    ASSERT_EQ(got.row, wantState.row);
    ASSERT_EQ(got.column, wantState.column);
    ASSERT_EQ(got.escape, wantState.escape);
    ASSERT_EQ(got.paramCount, wantState.paramCount);
    ASSERT_EQ(got.params[0], wantState.params[0]);
    ASSERT_EQ(got.params[1], wantState.params[1]);
    ASSERT_EQ(got.lead, wantState.lead);
  }
}

// The screen's last cells: a run of text reaching the last column of the
// last row stays there, and a double-byte character at the last column goes
// to the start of the same last row.
TEST_F(ScreenConsoleTest, TextRunsAtTheLastColumnAndRow) {
  platform::ScreenConsoleText("\x1b[30;78fabcd");
  EXPECT_TRUE(ShowsAnk(77, 29, 'a'));
  EXPECT_TRUE(ShowsAnk(78, 29, 'b'));
  EXPECT_TRUE(ShowsAnk(79, 29, 'c'));
  EXPECT_TRUE(ShowsAnk(0, 29, 'd'));
  Cursor(29, 1);
  platform::ScreenConsoleText("\x1b[30;80f\x90\xb3x");
  EXPECT_TRUE(ShowsAnk(79, 29, 'c'));  // the column it skipped is left as it was
  EXPECT_TRUE(ShowsKanji(0, 29, 0x90B3));
  EXPECT_TRUE(ShowsAnk(2, 29, 'x'));
  Cursor(29, 3);
}

}  // namespace
