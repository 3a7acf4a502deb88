#include "platform/screen/font.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A glyph drawn as text: '#' set, '.' clear; 8 or 16 columns a row.
std::vector<std::uint8_t> Picture(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& row : rows)
    for (std::size_t b = 0; b < row.size() / 8; ++b) {
      std::uint8_t v = 0;
      for (int k = 0; k < 8; ++k)
        if (row[b * 8 + k] == '#') v |= 0x80 >> k;
      bytes.push_back(v);
    }
  return bytes;
}

std::vector<std::uint8_t> Ank(int code) {
  const std::uint8_t* table = platform::GetAnkFont();
  return {table + 16 * code, table + 16 * code + 16};
}

std::vector<std::uint8_t> Kanji(std::uint16_t code, bool& found) {
  std::array<std::uint8_t, 32> p;
  p.fill(0xAA);
  found = platform::GetKanjiPattern(code, p.data());
  return {p.begin(), p.end()};
}

TEST(AnkFontTest, GlyphsSitOnTheFontsBaseline) {
  // 'A' rests on the baseline (row 13 the last above it), 'g' descends
  // into the two rows below it.
  EXPECT_EQ(Ank('A'), Picture({
                          "........",
                          "...#....",
                          "...#....",
                          "..#.#...",
                          "..#.#...",
                          "..#.#...",
                          ".#...#..",
                          ".#...#..",
                          ".#...#..",
                          ".#####..",
                          "#.....#.",
                          "#.....#.",
                          "#.....#.",
                          "#.....#.",
                          "........",
                          "........",
                      }));
  EXPECT_EQ(Ank('g'), Picture({
                          "........",
                          "........",
                          "........",
                          "........",
                          "........",
                          "..###.##",
                          ".#...#..",
                          ".#...#..",
                          ".#...#..",
                          "..###...",
                          ".#......",
                          ".####...",
                          "#....#..",
                          "#.....#.",
                          "#.....#.",
                          ".#####..",
                      }));
}

TEST(AnkFontTest, UpperHalfHoldsHalfWidthKatakana) {
  // B1h is the katakana A of JIS X 0201.
  EXPECT_EQ(Ank(0xB1), Picture({
                           "........",
                           "........",
                           "#######.",
                           "......#.",
                           "...#..#.",
                           "...#..#.",
                           "...#.#..",
                           "...##...",
                           "...#....",
                           "...#....",
                           "..#.....",
                           "..#.....",
                           ".#......",
                           "#.......",
                           "........",
                           "........",
                       }));
}

TEST(AnkFontTest, CodesWithoutGlyphAreBlank) {
  const std::vector<std::uint8_t> blank(16, 0);
  for (int code : {0x20, 0x7F, 0x80, 0xA0, 0xE0, 0xFF}) EXPECT_EQ(Ank(code), blank) << code;
  // Every printable ASCII code other than the blank has ink.
  for (int code = 0x21; code <= 0x7E; ++code) EXPECT_NE(Ank(code), blank) << code;
}

TEST(KanjiFontTest, CommonKanjiComeFromTheirJisCells) {
  bool found = false;
  // 正: Shift-JIS 90B3h, JIS 4035h (a trail byte of the second row of a pair).
  EXPECT_EQ(Kanji(0x90B3, found), Picture({
                                      "................",
                                      "..#############.",
                                      "........#.......",
                                      "........#.......",
                                      "........#.......",
                                      "........#.......",
                                      "....#...#.......",
                                      "....#...######..",
                                      "....#...#.......",
                                      "....#...#.......",
                                      "....#...#.......",
                                      "....#...#.......",
                                      "....#...#.......",
                                      "....#...#.......",
                                      ".###############",
                                      "................",
                                  }));
  EXPECT_TRUE(found);
  // 亜: Shift-JIS 889Fh, JIS 3021h (the first cell of a row).
  EXPECT_EQ(Kanji(0x889F, found), Picture({
                                      "................",
                                      "..##############",
                                      "......#...#.....",
                                      "......#...#.....",
                                      "......#...#.....",
                                      "...###########..",
                                      "...#..#...#..#..",
                                      "...#..#...#..#..",
                                      "...#..#...#..#..",
                                      "...#..#...#..#..",
                                      "...###########..",
                                      "......#...#.....",
                                      "......#...#.....",
                                      "......#...#.....",
                                      ".###############",
                                      "................",
                                  }));
  EXPECT_TRUE(found);
}

TEST(KanjiFontTest, WhichCodesHaveAGlyph) {
  struct Case {
    std::uint16_t code;
    bool found;
  };
  const Case cases[] = {
      {0x8140, true},   // ideographic space: a glyph, all blank
      {0x817E, true},   // last cell below the 7Fh gap
      {0x8180, true},   // first cell above it
      {0x819E, true},   // last cell of the odd row
      {0x819F, true},   // first cell of the even row
      {0x81FC, true},   // last cell of the even row
      {0x817F, false},  // 7Fh is never a trail byte
      {0x813F, false},  // trail below 40h
      {0x81FD, false},  // trail above FCh
      {0x8540, false},  // JIS row 9: empty in JIS X 0208
      {0x8740, false},  // JIS row 13: vendor extensions, not JIS X 0208
      {0xEAA4, true},   // 熙, the last character of JIS X 0208
      {0xEAA5, false},  // past it
      {0xF040, false},  // user-defined area
      {0xFA40, false},  // vendor extensions
      {0xA0A0, false},  // not a lead byte
      {0x4141, false},  // single-byte codes
  };
  for (const Case& c : cases) {
    bool found = false;
    std::vector<std::uint8_t> glyph = Kanji(c.code, found);
    EXPECT_EQ(found, c.found) << std::hex << c.code;
    if (!c.found) {
      EXPECT_EQ(glyph, std::vector<std::uint8_t>(32, 0)) << std::hex << c.code;
    }
  }
  bool found = false;
  EXPECT_EQ(Kanji(0x8140, found), std::vector<std::uint8_t>(32, 0));
}

TEST(KanjiFontTest, EveryGlyphOfTheFontIsReachable) {
  // The 16x16 font holds 6879 glyphs, all in JIS X 0208; the Shift-JIS codes
  // must reach every one of them once.
  int found = 0;
  std::array<std::uint8_t, 32> p;
  for (int code = 0; code <= 0xFFFF; ++code)
    if (platform::GetKanjiPattern(static_cast<std::uint16_t>(code), p.data())) ++found;
  EXPECT_EQ(found, 6879);
}

}  // namespace
