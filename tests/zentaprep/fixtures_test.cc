// Files made the way users make them (tests/zentaprep/fixtures/make.py):
// CSV as Excel exports it, workbooks from openpyxl and LibreOffice. Each
// gives its data file byte for byte; a workbook gives what its CSV gives.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

// Ends in a slash, so bare file names are appended to it directly. Refusals name the file by the
// path they were given, which is why the expected errors in Cases() begin with this prefix too.
const std::string kFixtures = std::string(ZENTAVIO_SOURCE_DIR) + "/tests/zentaprep/fixtures/";

struct Case {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores, as gtest demands.
  std::string name;
  std::vector<std::string> args;  // the file last
  std::string expected;           // the data file, under expected/; empty: refused
  std::string err;                // the standard error, whole
};

// Puts kFixtures before the last argument alone: {"--offset", "1", "negative.csv"} keeps its first
// two strings and gets a full path as the third. A case that put its file anywhere but last would
// hand over a bare name and prefix an option instead.
testsupport::RunResult Prep(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ZENTAPREP_BIN};
  for (std::size_t i = 0; i < args.size(); ++i)
    argv.push_back(i + 1 == args.size() ? kFixtures + args[i] : args[i]);
  testsupport::RunOptions options;
  options.dir = kFixtures;
  return testsupport::Run(argv, options);
}

// Builds what the program should have written to the standard error: one prefixed line for each
// string, the final newline included, since the tests compare the whole stream. An empty list
// gives an empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += "zentaprep: " + l + "\n";
  return text;
}

// The notes for the table that the CSV exports and the workbooks share. "row 9" stands in it just
// once, so the workbook cases can turn it into a cell reference such as 測定!B9 with a regex and
// leave rows 3 and 4 alone.
const std::string kExportNotes = Lines({
    "header on row 3; rows 1-2 above it skipped; units on row 4 skipped",
    "1 missing value skipped (#N/A), on row 9",
    "column 2 \"測定値 mm\" (11 values); column 1 \"No.\" passed over, a row counter",
});

std::vector<Case> Cases() {
  return {
      {"ShiftJisExport", {"export-sjis.csv"}, "export-sjis.dat", kExportNotes},
      {"Utf8ExportWithItsMark", {"export-utf8.csv"}, "export-utf8.dat", kExportNotes},
      {"ThousandsSeparators",
       {"thousands.csv"},
       "thousands.dat",
       Lines({"column 2 \"重量 g\" (5 values); column 1 \"No.\" passed over, a row counter"})},
      {"PercentSigns", {"percent.csv"}, "percent.dat", ""},
      {"FullWidthDigits", {"fullwidth.csv"}, "fullwidth.dat", ""},
      {"ValuesAbove32767",
       {"large.csv"},
       "large.dat",
       Lines({"values scaled by 10^-3 to fit the data file (the x title says so)"})},
      {"NegativeWithAnOffset", {"--offset", "1", "negative.csv"}, "negative.dat", ""},
      {"NegativeWithoutAnOffset",
       {"negative.csv"},
       "",
       Lines({"" + kFixtures +
              "negative.csv: row 2: \"-0.12\": a negative value: the data file has no signs; "
              "--offset 1 adds 1 to every value (the x title says so)"})},
      {"LimitsKeptOnTheAxes",
       {"--limits", "11,13.5", "export-utf8.csv"},
       "limits.dat",
       kExportNotes},
      {"OpenpyxlWorkbook",
       {"openpyxl.xlsx"},
       "openpyxl.dat",
       std::regex_replace(kExportNotes, std::regex("row 9"), "測定!B9")},
      {"LibreOfficeWorkbook",
       {"libreoffice.xlsx"},
       "libreoffice.dat",
       std::regex_replace(kExportNotes, std::regex("row 9"), "測定!B9")},
      {"LibreOfficeFormulasSecondSheet",
       {"--sheet", "計算", "--column", "2x", "libreoffice.xlsx"},
       "formulas.dat",
       ""},
      {"OldExcelWorkbook",
       {"libreoffice.xls"},
       "xls.dat",
       std::regex_replace(kExportNotes, std::regex("\\(#N/A\\), on row 9"), "(empty), on 測定!B9")},
      {"FormulasWithoutSavedValues",
       {"--sheet", "2", "--column", "2", "openpyxl.xlsx"},
       "",
       Lines({kFixtures +
              "openpyxl.xlsx: 計算!B2: \"=A2*2\": a formula whose value was never saved: open the "
              "workbook in Excel or LibreOffice and save it again"})},
      {"Dates",
       {"--sheet", "日付", "--column", "1", "libreoffice.xlsx"},
       "",
       Lines(
           {kFixtures +
            "libreoffice.xlsx: 日付!A2: \"45383\": a date: a column of dates is no measurement"})},
      {"NoSuchColumnInASheet",
       {"--sheet", "3", "--column", "2", "openpyxl.xlsx"},
       "",
       Lines(
           {kFixtures + "openpyxl.xlsx: 日付!1:1: \"2\": no such column: the file has 1 column"})},
      {"NoSuchSheet",
       {"--sheet", "Sheet9", "openpyxl.xlsx"},
       "",
       Lines({kFixtures +
              "openpyxl.xlsx: \"Sheet9\": --sheet: no such sheet; the workbook has 1 測定, 2 計算, "
              "3 日付"})},
  };
}

// Holds no state of its own; it only carries the Case that GetParam() hands to the test body.
class FixtureTest : public testing::TestWithParam<Case> {};

TEST_P(FixtureTest, GivesItsDataFile) {
  const Case& c = GetParam();
  const auto r = Prep(c.args);
  // Checked before the branch, so it holds for accepted and refused input alike: an accepted file
  // may still have notes, and an empty err demands silence.
  EXPECT_EQ(r.err, c.err);
  // A refusal must leave the standard output empty as well as return 1, so that a redirected run
  // never passes half a data file on.
  if (c.expected.empty()) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    return;
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, testsupport::ReadFile(kFixtures + "expected/" + c.expected));

  // zentavio loads it without a word, and its statistics find their room
  // beside the axis labels zentaprep chose.
  const std::string dir = testsupport::TempDir();
  // The second half feeds zentaprep's actual output, not the stored expectation, to zentavio. The
  // file is written into the directory the child runs in, so the short name d.dat is enough.
  testsupport::WriteFile(dir + "/d.dat", r.out);
  testsupport::RunOptions options;
  options.dir = dir;
  options.env = {{"ZENTAVIO_STATS", "on"}};
  const auto run = testsupport::Run({ZENTAVIO_BIN, "d.dat"}, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// Names each instance after its case, so a failure reads Files/FixtureTest.GivesItsDataFile/Dates
// rather than ending in an index.
INSTANTIATE_TEST_SUITE_P(Files, FixtureTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// All but the first title (the file's name) and the comment's word on the
// kind of input.
std::string Comparable(std::string data) {
  // Cuts up to the first CR LF but keeps that pair, so the result starts with it. The data must
  // hold one: with none, find gives npos and substr throws.
  data = data.substr(data.find("\r\n"));
  // [^;]* cannot cross a semicolon, so only the words between the last semicolon and " input,
  // column" go; earlier parts of the comment stay and are still compared.
  return std::regex_replace(data, std::regex("; [^;]* input, column"), "; input, column");
}

TEST(WorkbookTest, AWorkbookGivesWhatItsCsvGives) {
  // One CSV output is the reference for all three workbooks, so a difference points at the reading
  // of a workbook and not at the choice of scales.
  const std::string csv = Comparable(Prep({"export-utf8.csv"}).out);
  ASSERT_NE(csv, "");
  for (const char* book : {"openpyxl.xlsx", "libreoffice.xlsx", "libreoffice.xls"}) {
    EXPECT_EQ(Comparable(Prep({book}).out), csv) << book;
  }
}

}  // namespace
