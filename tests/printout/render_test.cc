/*
 * Feeds hand-built printer byte streams to Render and checks the pages and warnings it gives back.
 * The streams are put together with B and FullBand; Render turns each into a Printout of sheet,
 * pages and warnings, and InkExtent reduces a page to the box around its set dots. The tests hold
 * that box against the sheet's margins and the dots an inch, so positions are checked relative to
 * where the head starts. Streams that are cut short, unknown or endless are checked by the exact
 * text of their warnings.
 */
#include <gtest/gtest.h>

#include <string>

#include "printout/printout.h"

namespace {

using printout::Dot;
using printout::Paper;
using printout::Render;

constexpr int kRowsPerInch = printout::kDotsPerInchDown;
constexpr int kColumnsPerInch = printout::kDotsPerInchAcross;

// Takes ints so that numbers and characters mix freely, and appends them one at a time so that
// zero bytes stay in the string, where a C literal would end at the first.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// ESC/P's start and one band of `columns` columns, every dot set, at density m.
std::string FullBand(int m, int columns) {
  // ESC @, then ESC 3 24 for a line spacing of one band, then ESC * with m and the column count,
  // low byte first: 491 goes out as 235 and 1, since 235 + 256 is 491.
  std::string band = B({0x1B, 0x40, 0x1B, 0x33, 0x18, 0x1B, 0x2A, m, columns % 256, columns / 256});
  band.append(3 * static_cast<std::size_t>(columns), '\xFF');
  return band + "\n";
}

// The first and last set column and row of page 0, or -1s.
struct Extent {
  int left = -1, right = -1, top = -1, bottom = -1;
};
// A blank page leaves all four at -1. Rows are scanned downwards, so the first hit is the top and
// the last one the bottom; columns need a true minimum and maximum, as a lower row may reach
// further out.
Extent InkExtent(const printout::Printout& p, int page = 0) {
  Extent e;
  for (int r = 0; r < p.sheet.rows; ++r) {
    for (int c = 0; c < p.sheet.columns; ++c) {
      if (!Dot(p, page, c, r)) continue;
      if (e.left < 0 || c < e.left) e.left = c;
      if (c > e.right) e.right = c;
      if (e.top < 0) e.top = r;
      e.bottom = r;
    }
  }
  return e;
}

TEST(PrintoutGeometry, ABandOfTheHardcopyIsItsTrueSize) {
  // 491 columns at 120 an inch are 4.09 inches; a band 24/180 inch; the
  // first band at the head where ESC @ left it: the top of form, at the
  // start of the line.
  const auto page = Render(FullBand(33, 491), Paper::kA4);
  // Fatal, because InkExtent below reads page 0.
  ASSERT_EQ(page.pages.size(), 1u);
  const Extent e = InkExtent(page);
  // One column at 120 an inch covers 3 of the 360 dots, so 491 columns must fill 1473 without gaps
  // at either end.
  EXPECT_EQ(e.right - e.left + 1, 491 * kColumnsPerInch / 120);
  EXPECT_EQ((e.right - e.left + 1) * 100 / kColumnsPerInch, 409);  // 4.09 inches
  EXPECT_EQ(e.bottom - e.top + 1, 24);
  EXPECT_EQ(24 * 180 / kRowsPerInch, 24);  // 24/180 inch
  EXPECT_EQ(e.top, page.sheet.topMargin);
  EXPECT_EQ(e.left, page.sheet.leftMargin);
}

TEST(PrintoutGeometry, EachDensityItsOwnWidth) {
  struct Case {
    int m, perInch;
  } cases[] = {{32, 60}, {33, 120}, {38, 90}, {39, 180}, {40, 360}};
  // The same 180 columns give 1080 dots at 60 an inch and 180 dots at 360, both well inside the
  // 2880 of the 8-inch line, so nothing is cut off.
  for (const Case& c : cases) {
    const auto page = Render(FullBand(c.m, 180), Paper::kA4);
    const Extent e = InkExtent(page);
    EXPECT_EQ(e.right - e.left + 1, 180 * kColumnsPerInch / c.perInch) << "ESC * " << c.m;
  }
}

TEST(PrintoutGeometry, PapersAndTheirMargins) {
  const auto a4 = printout::SheetOf(Paper::kA4);
  const auto letter = printout::SheetOf(Paper::kLetter);
  // A4's 210 x 297 mm and Letter's 8.5 x 11 inches in whole dots.
  EXPECT_EQ(a4.columns, 2976);
  EXPECT_EQ(a4.rows, 2104);
  EXPECT_EQ(letter.columns, 8 * 360 + 180);
  EXPECT_EQ(letter.rows, 11 * 180);
  // The 8-inch line centred, the top of form a third of an inch down.
  EXPECT_EQ(a4.rightEdge - a4.leftMargin, 8 * 360);
  // Letter is 3060 dots across, and (3060 - 2880) / 2 leaves 90 on each side.
  EXPECT_EQ(letter.leftMargin, 90);
  EXPECT_EQ(a4.topMargin, 60);
}

TEST(PrintoutGeometry, LineFeedsBlanksAndSpacing) {
  // A one-column band, one dot at the top, after what moves the head.
  const std::string dot = B({0x1B, 0x2A, 39, 1, 0, 0x80, 0, 0});
  struct Case {
    const char* name;
    std::string before;
    int column, row;  // from the top of form and the left margin
  } cases[] = {
      {"nothing", "", 0, 0},
      {"ten blanks are an inch", std::string(10, ' '), 360, 0},
      {"a line feed at first is 1/6 inch", "\n", 0, 30},
      {"ESC 3 24 then two line feeds", B({0x1B, 0x33, 24, 10, 10}), 0, 48},
      {"ESC @ takes the spacing back", B({0x1B, 0x33, 24, 0x1B, 0x40, 10}), 0, 30},
      {"a line feed returns the carriage", "   \n", 0, 30},
      {"CR only returns it", "   \r", 0, 0},
      {"ESC J feeds n/180 in place", B({' ', 0x1B, 'J', 7}), 36, 7},
      {"the second set: ESC T 16 is 24/180", B({0x1B, '>', 0x1B, 'T', '1', '6', 10}), 0, 24},
  };
  // With a single dot in the band, the ink's left and top are the head's place when the band
  // began. A blank moves it 36 dots across and a 1/6 inch feed 30 rows down.
  for (const Case& c : cases) {
    const auto page = Render(c.before + dot, Paper::kA4);
    const Extent e = InkExtent(page);
    EXPECT_EQ(e.left - page.sheet.leftMargin, c.column) << c.name;
    EXPECT_EQ(e.top - page.sheet.topMargin, c.row) << c.name;
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(page.warnings.empty()) << c.name << ": " << page.warnings.front();
  }
}

// After ESC > the meaning of ESC J changes: here it starts a band whose column count is four ASCII
// digits, while in the first set it feeds the paper.
TEST(PrintoutCommandSets, TheOtherSetsPutTheTopDotInBitZero) {
  // The second set's header and band, and the third's: column bytes 01h,
  // 00h, 00h are the top dot only; 180 dots an inch.
  const std::string second =
      B({0x1B, 0x3E, 0x1A, 0x46, 0x1B, 0x54, 0x31, 0x36, 0x0D, 0x1A, 0x42, 0x1B, 0x4A,
         '0',  '0',  '0',  '2',  1,    0,    0,    0,    0,    0x80, 0x0A, 0x0D});
  const std::string third =
      B({0x1B, 0x3E, 0x1B, 0x54, 0x31, 0x38, 0x0D, 0x1B, 0x44, 0x1B, 0x4A, '0',
         '0',  '0',  '2',  1,    0,    0,    0,    0,    0x80, 0x0D, 0x0A});
  for (const std::string& bytes : {second, third}) {
    const auto page = Render(bytes, Paper::kA4);
    EXPECT_TRUE(page.warnings.empty()) << page.warnings.front();
    const int left = page.sheet.leftMargin, top = page.sheet.topMargin;
    // Each column is two dots wide. The second starts at left + 2, and its 80h in the third byte
    // is row 16 + 7 = 23, so the ink ends at left + 3.
    EXPECT_TRUE(Dot(page, 0, left, top));
    EXPECT_TRUE(Dot(page, 0, left + 1, top));
    EXPECT_FALSE(Dot(page, 0, left, top + 1));
    EXPECT_TRUE(Dot(page, 0, left + 2, top + 23));
    EXPECT_FALSE(Dot(page, 0, left + 2, top));
    EXPECT_EQ(InkExtent(page).right, left + 3);
  }
}

// A form feed ends a sheet without opening the next one: after a hardcopy it adds no page, and two
// in a row make two.
TEST(PrintoutPages, AsManyAsTheBytesFill) {
  const std::string band = FullBand(33, 491);
  const std::string lf = "\n\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t pages;
  } cases[] = {
      {"nothing", "", 0},
      {"a line feed: the sheet it was on", "\n", 1},
      {"a hardcopy", lf + band + lf, 1},
      {"a hardcopy and a form feed", lf + band + lf + "\f", 1},
      {"two hardcopies on one sheet", lf + band + lf + lf + band + lf, 1},
      {"a form feed between them", lf + band + lf + "\f" + lf + band + lf, 2},
      {"two form feeds: a blank sheet", "\f\f", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(c.bytes, Paper::kA4).pages.size(), c.pages) << c.name;
  }
}

TEST(PrintoutPages, ABandOverTheEdgeGoesOnAsOnContinuousPaper) {
  // Line feeds of 255/180 inch bring the head 10 rows above the sheet's end.
  const auto sheet = printout::SheetOf(Paper::kA4);
  // On A4 this is 2104 - 60 - 10 = 2034 rows. One feed moves at most 255, so it takes 7 full feeds
  // (1785) and one of 249.
  const int feed = sheet.rows - sheet.topMargin - 10;
  std::string bytes = B({0x1B, 0x33, 255});
  bytes.append(static_cast<std::size_t>(feed / 255), '\n');
  bytes += B({0x1B, 0x33, feed % 255, '\n'});
  bytes += FullBand(33, 10).substr(2);  // no ESC @: the spacing is kept, as is the place
  const auto page = Render(bytes, Paper::kA4);
  ASSERT_EQ(page.pages.size(), 2u);
  // The band's 24 rows split into 10 on the first sheet and 14, rows 0 to 13, on the second.
  const Extent first = InkExtent(page, 0), second = InkExtent(page, 1);
  EXPECT_EQ(first.top, sheet.rows - 10);
  EXPECT_EQ(first.bottom, sheet.rows - 1);
  EXPECT_EQ(second.top, 0);
  EXPECT_EQ(second.bottom, 13);
}

TEST(PrintoutFaults, UnknownBytesAreSkippedWithOneWarningForEachKind) {
  // Offsets count from 0 and point at the start of the command. An undrawn density still has its
  // columns skipped: the two bytes after the five of ESC * 0 are passed over, so the bell is found
  // at offset 7. The 8-inch case has 0BFFh = 3071 columns at 360 an inch, 191 more than the line
  // holds.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a bell, twice", B({7, 7}), {"offset 0: byte 07h unknown, skipped (and any more of it)"}},
      {"two kinds",
       B({' ', 7, 0x1B, 'Q', 5, 7}),
       {"offset 1: byte 07h unknown, skipped (and any more of it)",
        "offset 2: ESC 51h unknown, skipped (and any more of it)",
        "offset 4: byte 05h unknown, skipped (and any more of it)"}},
      {"a density not drawn",
       B({0x1B, '*', 0, 2, 0, 0xFF, 0xFF, 7}),
       {"offset 0: ESC * 0 is a density not drawn, its columns skipped (and any more of it)",
        "offset 7: byte 07h unknown, skipped (and any more of it)"}},
      {"cut inside a band",
       B({0x1B, '*', 33, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
       {"offset 0: the bytes end inside ESC * 33 (1 of 3 columns drawn)"}},
      {"cut inside a command", B({0x1B, '*', 33}), {"offset 0: the bytes end inside ESC *"}},
      {"a lone ESC", B({0x1B}), {"offset 0: the bytes end inside ESC"}},
      {"past the 8-inch line",
       B({0x1B, '*', 40, 0xFF, 0x0B}) + std::string(3 * 0x0BFF, '\x80'),
       {"offset 0: dots beyond the end of the 8-inch line dropped"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(c.bytes, Paper::kA4).warnings, c.warnings) << c.name;
  }
}

TEST(PrintoutFaults, ACutBandShowsTheColumnsItHas) {
  std::string bytes = FullBand(33, 491);
  // Takes off the closing line feed and 200 columns of 3 bytes. The header still announces 491, so
  // the band counts as cut.
  bytes.resize(bytes.size() - 1 - 3 * 200);  // 291 columns left
  const auto page = Render(bytes, Paper::kA4);
  const Extent e = InkExtent(page);
  EXPECT_EQ(e.right - e.left + 1, 291 * 3);
  ASSERT_EQ(page.warnings.size(), 1u);
}

TEST(PrintoutFaults, EndlessFormFeedsStopAtThePageLimit) {
  // The form feeds at offsets 0 to 99 make the 100 pages; the one at offset 100 would need
  // another, and all the rest share its one warning.
  const auto page = Render(std::string(100000, '\f'), Paper::kA4);
  EXPECT_EQ(page.pages.size(), static_cast<std::size_t>(printout::kMaxPages));
  EXPECT_EQ(page.warnings,
            std::vector<std::string>{"offset 100: more than 100 pages; the rest is left out"});
}

}  // namespace
