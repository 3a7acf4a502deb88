// Reading the input: encodings, rows and cells, the column and its numbers.
#include "zentaprep/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/sjis.h"
#include "zentaprep/column.h"
#include "zentaprep/problem.h"
#include "zentaprep/table.h"

namespace {

using namespace std::string_literals;
using testsupport::Sjis;
using zentaprep::InputError;

// One text goes in under five encodings and must come out as the same UTF-8, without its byte
// order mark. The second half checks that broken bytes are refused with the row they stand on.
TEST(DecodeInputTest, EncodingsAndTheirFaults) {
  const std::string text = "体重,身長\r\n60.5,170\r\n";
  // Both strings start with their byte order mark: FF FE for little endian, FE FF for big endian.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char32_t c : std::u32string(U"体重,身長\r\n60.5,170\r\n")) {
    // Loses nothing, since every character of the text lies below U+10000 and needs no surrogate
    // pair.
    const char16_t u = static_cast<char16_t>(c);
    // The low byte goes first here and the high byte first in the next line: 体 is U+4F53, so le
    // gets 53 4F and be gets 4F 53.
    le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    be += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
  }
  const struct {
    std::string bytes;
    const char* encoding;
  } good[] = {
      {text, "UTF-8"},           {"\xEF\xBB\xBF" + text, "UTF-8"},
      {Sjis(text), "Shift-JIS"}, {le, "UTF-16LE"},
      {be, "UTF-16BE"},
  };
  for (const auto& c : good) {
    const auto decoded = zentaprep::DecodeInput(c.bytes);
    EXPECT_EQ(decoded.text, text) << c.encoding;
    EXPECT_EQ(decoded.encoding, c.encoding);
  }

  // The excerpt shows an undecodable byte as hex in angle brackets and a zero byte as "?". Strings
  // with zero bytes need the s suffix, or they would end at the first one. The literals are split
  // because a hex escape swallows following hex digits ("\xBFa" would be one escape) and "\0"
  // before "1" would be read as octal.
  const struct {
    std::string bytes;
    int row;
    std::string text;
  } bad[] = {
      {"a,b\n1,2\n3\x80,4\n", 3, "3<80>"},  // no Shift-JIS either
      {"\xEF\xBB\xBF"
       "a\n\xFF\n",
       2, "<FF>"},                // a mark, then no UTF-8
      {"a\n1\0\n2\n"s, 2, "1?"},  // UTF-16 without its mark
      {"\xFF\xFE"
       "a\0\n\0"
       "1"s,
       2, ""},  // an odd byte at the end
      {"\xFF\xFE"
       "a\0\n\0\x00\xDC"s,
       2, "\uFFFD"},  // a lone low surrogate
  };
  for (const auto& c : bad) {
    try {
      zentaprep::DecodeInput(c.bytes);
      // Reached only when nothing was thrown; without it an accepted bad input would pass
      // unnoticed.
      ADD_FAILURE() << "decoded: " << c.bytes;
    } catch (const InputError& e) {
      EXPECT_EQ(e.place, zentaprep::RowPlace(c.row)) << e.what;
      EXPECT_EQ(e.text, c.text) << e.what;
      // The wording is left free here; only the place and the excerpt are fixed.
      EXPECT_FALSE(e.what.empty());
    }
  }
}

// Takes the separator from the text itself, then splits with it and keeps the cells alone. The
// rows' line numbers and raw text are dropped, so the end of the next test looks at SplitRows
// directly.
std::vector<std::vector<std::string>> Cells(const std::string& text) {
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : zentaprep::SplitRows(text, zentaprep::FindSeparator(text))) {
    cells.push_back(row.cells);
  }
  return cells;
}

TEST(TableTest, SeparatorsQuotesAndLines) {
  using Rows = std::vector<std::vector<std::string>>;
  // Blanks around a cell are trimmed, but those inside quotes stay: " b " gives b while "\" c \""
  // keeps both blanks. A blank line is still a row, with one empty cell, so that later rows keep
  // their places.
  const struct {
    const char* name;
    std::string text;
    Rows rows;
  } cases[] = {
      {"CSV", "a, b ,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"TSV keeps blanks inside", "x y\tz\n1\t 2 \n", {{"x y", "z"}, {"1", "2"}}},
      {"blanks", "  1   2 3  \n\n4\t 5\n", {{"1", "2", "3"}, {""}, {"4", "5"}}},
      {"quotes", "\"a,b\",\" c \",\"say \"\"hi\"\"\"\n", {{"a,b", " c ", "say \"hi\""}}},
      {"a line end inside quotes", "\"two\nlines\",5\n6,7\n", {{"two\nlines", "5"}, {"6", "7"}}},
      {"empty cells", "1,,3\n,\n", {{"1", "", "3"}, {"", ""}}},
      {"CR alone ends a line", "1\r2\r", {{"1"}, {"2"}}},
      {"the first row that is not blank decides", "\n\n1,2\n", {{""}, {""}, {"1", "2"}}},
      {"a comma in quotes is no separator", "\"1,5\" 2\n", {{"1,5", "2"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Cells(c.text), c.rows) << c.name;
  const auto rows = zentaprep::SplitRows("\"a\nb\"\n\n3\n", zentaprep::Separator::kComma);
  // Has to stop the test when it fails, as the next lines index the rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].line, 3);
  EXPECT_EQ(rows[2].line, 4);
  EXPECT_EQ(rows[2].text, "3");
}

// A cell's number, its commas read as thousands separators.
std::optional<double> NumberOf(const std::string& cell) {
  const auto n = zentaprep::ScanNumber(zentaprep::Narrowed(cell));
  // ScanNumber also accepts a number with a unit behind it, so a cell with anything left in unit
  // is turned down here to test bare numbers only.
  if (!n || !n->unit.empty()) return std::nullopt;
  // With the point as decimal mark a comma may only part groups of three digits: "1,234.5" has a
  // value, while "1,5", "1,23" and "12,3456" have none.
  const auto x = zentaprep::ValueOf(*n, zentaprep::DecimalMark::kPoint);
  if (!x) return std::nullopt;
  return zentaprep::ToDouble(*x);
}

TEST(NumberTest, WhatACellMayHold) {
  // A number too large for a double is still a number: 1e400 becomes infinity, which equals
  // HUGE_VAL. The words nan and inf are not numbers, although strtod would take them.
  const struct {
    const char* cell;
    double value;  // NAN: not a number
  } cases[] = {
      {"12", 12},          {"1.5e3", 1500},
      {"+2.5", 2.5},       {".5", 0.5},
      {"5.", 5},           {"-3", -3},
      {"1E-2", 0.01},      {"0", 0},
      {"1e400", HUGE_VAL}, {"", NAN},
      {".", NAN},          {"1.2.3", NAN},
      {"1e", NAN},         {"nan", NAN},
      {"inf", NAN},        {"1,5", NAN},
      {"− 3", NAN},        {"0x10", NAN},
      {"2024/4/1", NAN},   {"No.3", NAN},
      {"3x4", NAN},        {"１２．５", 12.5},
      {"－3", -3},         {"−3", -3},
      {"1,234.5", 1234.5}, {"12,345,678", 12345678},
      {"1,23", NAN},       {"12,3456", NAN},
  };
  for (const auto& c : cases) {
    const auto v = NumberOf(c.cell);
    // NAN equals nothing, itself included, so the marker has to be tested with isnan.
    if (std::isnan(c.value)) {
      EXPECT_FALSE(v) << c.cell;
    } else {
      ASSERT_TRUE(v) << c.cell;
      // Compared exactly, not nearly: "1E-2" must give the very double that the literal 0.01
      // gives.
      EXPECT_EQ(*v, c.value) << c.cell;
    }
  }
}

TEST(NumberTest, UnitsAndMissingValues) {
  // The blank between number and unit belongs to neither, so "12kg" and "12 kg" would give the
  // same unit.
  const struct {
    const char* cell;
    const char* unit;
  } units[] = {{"12.3mm", "mm"}, {"98.5%", "%"},  {"1kg", "kg"}, {"12 kg", "kg"},
               {"５％", "%"},    {"47 kΩ", "kΩ"}, {"20℃", "℃"}};
  for (const auto& c : units) {
    const auto n = zentaprep::ScanNumber(zentaprep::Narrowed(c.cell));
    ASSERT_TRUE(n) << c.cell;
    EXPECT_EQ(n->unit, c.unit) << c.cell;
  }
  for (const char* missing : {"#N/A", "#DIV/0!", "#VALUE!", "NA", "N/A", "n/a", "-", "―"})
    EXPECT_TRUE(zentaprep::IsMissing(missing)) << missing;
  // Only whole known marks count as missing: one dash does, two do not, and "#" alone is not one
  // of the error values.
  for (const char* not_missing : {"0", "x", "--", "#"})
    EXPECT_FALSE(zentaprep::IsMissing(not_missing)) << not_missing;
  // A unit may stand bare, in brackets of either width, or after the word 単位. Brackets are not
  // enough by themselves, as "(1)" below shows, and neither is a word such as "weight".
  for (const char* unit : {"mm", "(単位: mm)", "[kg]", "（mm）", "単位：g", "%"})
    EXPECT_TRUE(zentaprep::UnitCell(unit)) << unit;
  for (const char* header : {"weight", "測定値", "No.", "(1)"})
    EXPECT_FALSE(zentaprep::UnitCell(header)) << header;
}

// values and texts run in parallel: the same numbers once as doubles and once as PlainText writes
// them.
struct Picked {
  int number;
  std::string name;
  std::vector<double> values;
  std::vector<std::string> texts;
};

Picked Pick(const std::string& text, const std::string& wanted) {
  // The static copy outlives the reader and the rows made from it, even when the caller passed a
  // temporary. The next call overwrites it, so nothing that reads from it may be kept between
  // calls.
  static std::string kept;
  kept = text;
  auto rows = zentaprep::TextRows(zentaprep::ReaderOf(kept));
  zentaprep::ColumnOptions options;
  // An empty string leaves the choice of column to ReadColumn. The other options keep their
  // defaults, so there is no offset and a negative value is refused.
  options.wanted = wanted;
  const auto column = zentaprep::ReadColumn(*rows, options);
  Picked p{column.number, column.name, {}, {}};
  for (const auto& v : column.values) {
    p.values.push_back(zentaprep::ToDouble(v));
    p.texts.push_back(zentaprep::PlainText(v));
  }
  return p;
}

TEST(ColumnTest, ByNumberNameOrTheFirstWithNumbers) {
  const std::string csv = "id,name,Weight\n1,Taro,60.5\n2,Hana,\n3,Ken,1.5e2\n";
  // name is empty where no header was found. In the cases with "title" and "kg" the header is
  // neither of them but the "w" between, as the row of units right above the numbers is skipped.
  // Semicolons as separators leave the comma free to be the decimal mark, so "61,2" reads as 61.2.
  const struct {
    std::string text;
    std::string wanted;
    int number;
    std::string name;
    std::vector<double> values;
  } cases[] = {
      {csv, "", 3, "Weight", {60.5, 150}},   // the row counter passed over
      {csv, "3", 3, "Weight", {60.5, 150}},  // the blank cell is skipped
      {csv, "Weight", 3, "Weight", {60.5, 150}},
      {csv,
       "weight",
       3,
       "Weight",
       {60.5, 150}},  // case does not matter when nothing matches exactly
      {"name,w\nA,1\nB,2\n", "", 2, "w", {1, 2}},
      {"Taro,60\nJiro,70\n", "", 2, "", {60, 70}},  // a column of names is no header
      {"5\n6\n", "", 1, "", {5, 6}},
      {"weight\n\n7\n", "", 1, "weight", {7}},
      {"a,b\n,4\n1,\n", "", 1, "a", {1}},  // the first column holding a number anywhere
      {"No.,x\n1,5\n2,6\n3,7\n", "", 2, "x", {5, 6, 7}},
      {"k,x\n1,5\n2,6\n3,7\n", "", 2, "x", {5, 6, 7}},  // 1, 2, 3: a counter
      {"k\n1\n2\n3\n", "", 1, "k", {1, 2, 3}},          // and the only column
      {"title\n\nw\nkg\n1\n2\n", "", 1, "w", {1, 2}},
      {"title\n\nw\nkg\n1\n2\n", "w", 1, "w", {1, 2}},
      {"Nr;Gewicht\n1;61,2\n2;50,75\n3;57\n", "", 2, "Gewicht", {61.2, 50.75, 57}},
      {"\"1,5\"\n\"2,25\"\n", "", 1, "", {1.5, 2.25}},  // decimal commas, certain
      {"\"1,500\"\n\"2,250.5\"\n", "", 1, "", {1500, 2250.5}},
      {"w\n#N/A\n5\n-\n6\n", "", 1, "w", {5, 6}},
      {"w\n5mm\n6 mm\n", "", 1, "w", {5, 6}},
  };
  for (const auto& c : cases) {
    const auto column = Pick(c.text, c.wanted);
    EXPECT_EQ(column.number, c.number) << c.text << c.wanted;
    EXPECT_EQ(column.name, c.name);
    EXPECT_EQ(column.values, c.values);
  }
  // The exponent is written out: 1.5e2 comes back as "150". The row with the blank cell leaves no
  // gap in the list.
  EXPECT_EQ(Pick(csv, "3").texts, (std::vector<std::string>{"60.5", "150"}));
}

TEST(ColumnTest, BadInputNamesTheRowAndTheText) {
  std::string many = "v\n";
  // One value more than the limit. Value i stands on row i + 2 because of the header, so the
  // 1002nd, i = 1001, is on row 1003 and reads 1001 % 90 = 11, as the case below expects.
  for (int i = 0; i < 1002; ++i) many += std::to_string(i % 90) + "\n";
  // row 0 means the problem belongs to no single row and its place is empty. cell holds the quoted
  // text, which for a missing column is the name asked for. The offset proposed for -2.5 is 3, the
  // next whole number that lifts it to zero or above.
  const struct {
    std::string text;
    std::string wanted;
    int row;
    std::string cell;
    std::string what;
  } cases[] = {
      {"w\n1\n-2.5\n", "", 3, "-2.5", "negative value: the data file has no signs; --offset 3"},
      {"w\n1mm\n2cm\n", "", 3, "2cm", "a unit other than the column's mm (row 2)"},
      {"w\n\"1,5\"\n\"1,234,5\"\n", "", 2, "1,5", "a comma that separates no thousands"},
      {"w\n\"12\n", "", 2, "\"12", "never closed"},
      {"Nr,Gewicht\n1,61,2\n2,50,7\n", "", 2, "1,61,2", "3 cells under a header of 2"},
      {"61,2\n50,7\n", "", 1, "61,2", "decimal commas"},
      {"w\n1\nabc\n", "", 3, "abc", "not a number"},
      {many, "", 1003, "11", "more than 1001"},
      {"a,b\n1,2\n", "3", 1, "3", "no such column"},
      {"a,b\n1,2\n", "c", 1, "c", "no such column"},
      {"1,2\n", "c", 0, "c", "no header"},
      {"a,b\nx,y\n", "", 0, "", "no numbers at all"},
      {"a,b\n1,\n", "2", 0, "", "no numbers in column 2 (b)"},
  };
  for (const auto& c : cases) {
    try {
      Pick(c.text, c.wanted);
      // Cut to 40 characters, since one of the inputs is over a thousand lines long.
      ADD_FAILURE() << "picked: " << c.text.substr(0, 40);
    } catch (const InputError& e) {
      EXPECT_EQ(e.place, c.row ? zentaprep::RowPlace(c.row) : "") << e.what;
      EXPECT_EQ(e.text, c.cell) << e.what;
      // Searches for a part of the message only, so the words around it can change without
      // breaking the test.
      EXPECT_NE(e.what.find(c.what), std::string::npos) << e.what;
    }
  }
}

}  // namespace
