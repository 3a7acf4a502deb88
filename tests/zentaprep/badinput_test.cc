// Bad input and bad options: one line on the standard error naming the
// input, the row and the text, status 1, and no data file, not even a
// part of one.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/sjis.h"
#include "zentaprep/zentaprep.h"

namespace {

using namespace std::string_literals;
using testsupport::Sjis;

// Lists hidden files too, so a temporary file left behind shows up whatever its name. readdir
// gives no fixed order, and the sort lets callers compare with a literal list. A directory that
// cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    // Copied at once, since the next readdir may overwrite the entry.
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A header and n rows that run through 40.5 to 89.5 again and again. Value i, counted from 0,
// stands on row i + 2: for Many(1002) the last is i = 1001, 40 + 1001 % 50 = 41, so "41.5" on row
// 1003, as the MoreThan1001 case expects.
std::string Many(int n) {
  std::string text = "value\n";
  for (int i = 0; i < n; ++i) text += std::to_string(40 + i % 50) + ".5\n";
  return text;
}

struct Case {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores, as GoogleTest demands.
  std::string name;
  std::string input;  // written as in.csv
  // Appended after "--output out.dat", so a case may end in an option without its value or give a
  // second --output that overrides the first.
  std::vector<std::string> args;
  std::string message;  // the whole line, without "zentaprep: " and the line end
};

// Rows count from 1 and include the header. The offset a message proposes is the least whole
// number that lifts the value to 0 or above: 4 for -3.5, 8 for -7.5. Inputs with zero bytes need
// the s suffix, as a plain literal would end at the first zero. A literal is split after a hex
// escape when a hex digit follows: "\x9B2J" would take the 2 into the escape.
std::vector<Case> Cases() {
  return {
      {"Negative",
       "w\n1\n-3.5\n",
       {"in.csv"},
       "in.csv: row 3: \"-3.5\": a negative value: the data file has no signs; --offset 4 adds 4 "
       "to every value (the x title says so)"},
      {"NotANumber", "w,x\n1,a\nca. 12,b\n", {"in.csv"}, "in.csv: row 3: \"ca. 12\": not a number"},
      {"TextAmongMissingValues",
       "weight\nn/a\n61.2\n#N/A\nheavy\n",
       {"in.csv"},
       "in.csv: row 5: \"heavy\": not a number"},
      {"DecimalCommasSplitIntoCells",
       "Nr,Gewicht\n1,61,2\n2,50,7\n",
       {"--column", "Gewicht", "in.csv"},
       "in.csv: row 2: \"1,61,2\": 3 cells under a header of 2: decimal commas? Save the file "
       "with decimal points, or with semicolons or tabs between the cells"},
      {"DecimalCommasOrTwoColumns",
       "61,2\n50,7\n57,6\n",
       {"-"},
       "standard input: row 1: \"61,2\": two columns of whole numbers, or numbers with decimal "
       "commas? Give --column 1 or 2 to read them as columns, or save the file with decimal "
       "points"},
      {"UnterminatedQuote",
       "v\n1\n\"2\n3\n",
       {"in.csv"},
       "in.csv: row 3: \"\"2\": a quote that is never closed"},
      {"UnitsThatDiffer",
       "v\n1.5mm\n2cm\n",
       {"in.csv"},
       "in.csv: row 3: \"2cm\": a unit other than the column's mm (row 2)"},
      {"NegativeEvenWithTheOffset",
       "v\n1\n-7.5\n",
       {"--offset", "5", "in.csv"},
       "in.csv: row 3: \"-7.5\": negative even with --offset 5: --offset 8 lifts every value to 0 "
       "or above"},
      {"ControlsInTheName",
       "",
       {"n\033[2Jame.csv"},
       "n?[2Jame.csv: cannot read: No such file or directory"},
      {"C1ControlInACell",
       "v\n1\nx\xC2\x9B"
       "2J\n",
       {"in.csv"},
       "in.csv: row 3: \"x<U+009B>2J\": not a number"},
      {"BadLimits",
       "1\n2\n",
       {"--limits", "3", "in.csv"},
       "--limits 3: wants LSL,USL (either may be empty), as 9.5,10.5"},
      {"BadOffset", "1\n2\n", {"--offset", "five", "in.csv"}, "--offset five: not a number"},
      {"BadHeaderRow",
       "1\n2\n",
       {"--header-row", "x", "in.csv"},
       "--header-row x: wants a row number (0: no header row)"},
      {"OutputIsTheInput",
       "1\n2\n3\n",
       {"--output", "in.csv", "in.csv"},
       "in.csv: cannot write: it is the file being read"},
      {"MoreThan1001", Many(1002), {"in.csv"}, "in.csv: row 1003: \"41.5\": more than 1001 values"},
      {"NoNumbersAtAll", "name,city\nTaro,Kyoto\n", {"in.csv"}, "in.csv: no numbers at all"},
      {"EmptyFile", "", {"in.csv"}, "in.csv: no numbers at all"},
      {"NoNumbersInTheColumn",
       "a,b\n1,\n2,\n",
       {"--column", "b", "in.csv"},
       "in.csv: no numbers in column 2 (b)"},
      {"ColumnNumberMissing",
       "a,b\n1,2\n",
       {"--column", "3", "in.csv"},
       "in.csv: row 1: \"3\": no such column: the file has 2 columns"},
      {"ColumnNameMissing",
       "a,b\n1,2\n",
       {"--column", "weight", "in.csv"},
       "in.csv: row 1: \"weight\": no such column; the header has 1 a, 2 b"},
      {"FileMissing", "", {"missing.csv"}, "missing.csv: cannot read: No such file or directory"},
      {"Directory", "", {"."}, ".: cannot read: Is a directory"},
      {"NeitherUtf8NorShiftJis",
       "v\n1\n2\x80\n3\n",
       {"in.csv"},
       "in.csv: row 3: \"2<80>\": neither UTF-8 nor Shift-JIS"},
      {"Utf16WithoutItsMark",
       "1\0\n\0"s,
       {"in.csv"},
       "in.csv: row 1: \"1?\": a zero byte: UTF-16 needs its byte-order mark"},
      {"Utf16OddLength",
       "\xFF\xFE"
       "1\0\n\0"
       "2"s,
       {"in.csv"},
       "in.csv: row 2: not UTF-16: an odd number of bytes"},
      {"FromTheStandardInput",
       "-1\n",
       {"-"},
       "standard input: row 1: \"-1\": a negative value: the data file has no signs; --offset 1 "
       "adds 1 to every value (the x title says so)"},
      {"UnknownOption",
       "1\n",
       {"--colour", "in.csv"},
       "unknown option --colour (see zentaprep --help)"},
      {"OptionWithoutValue", "1\n", {"in.csv", "--output"}, "--output wants a value"},
      {"ColumnZero", "1\n", {"--column=0", "in.csv"}, "--column 0: columns count from 1"},
      {"TwoInputs", "1\n", {"in.csv", "in.csv"}, "one input file only: in.csv"},
  };
}

// Holds no state of its own; each case gets a fresh directory in the test body.
class BadInputTest : public testing::TestWithParam<Case> {};

// Runs each case twice, first towards out.dat and then towards the standard output, and wants the
// same message both times.
TEST_P(BadInputTest, OneLineStatusOneNoFile) {
  const Case& c = GetParam();
  const std::string dir = testsupport::TempDir();
  // Written even when the case names another file or none, so the listing below expects in.csv
  // alone for every case.
  testsupport::WriteFile(dir + "/in.csv", c.input);
  std::vector<std::string> argv = {ZENTAPREP_BIN, "--output", "out.dat"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  testsupport::RunOptions options;
  options.dir = dir;
  // The same bytes also go to the standard input, which the cases with "-" read.
  options.input = c.input;
  const auto result = testsupport::Run(argv, options);
  EXPECT_EQ(result.status, 1);
  // The comparison takes in the whole stream, so a second line or a stray warning fails the case
  // as well.
  EXPECT_EQ(result.err, "zentaprep: " + c.message + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"in.csv"}) << "an output file or a part of one";

  // The same to the standard output: nothing is written there.
  argv.erase(argv.begin() + 1, argv.begin() + 3);
  // Elements 1 and 2, the leading --output and out.dat, are gone by now. The case's own arguments
  // remain, so OutputIsTheInput still names its output file.
  const auto toStdout = testsupport::Run(argv, options);
  EXPECT_EQ(toStdout.status, 1);
  EXPECT_EQ(toStdout.out, "");
  EXPECT_EQ(toStdout.err, result.err);
}

// Names the tests by the case instead of a running number, so that a failure can be found in the
// table.
INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The negative value on row 3 fails the conversion while out.dat already exists; the old bytes
// must survive.
TEST(OutputTest, AFailureLeavesTheOldFileAsItWas) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/in.csv", "w\n1\n-2\n");
  testsupport::WriteFile(dir + "/out.dat", "old");
  testsupport::RunOptions options;
  options.dir = dir;
  const auto result = testsupport::Run({ZENTAPREP_BIN, "--output", "out.dat", "in.csv"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(testsupport::ReadFile(dir + "/out.dat"), "old");
  // Just these two names: no temporary file may stay beside the old output.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"in.csv", "out.dat"}));

  // A good input replaces it whole, with the permissions of a new file.
  testsupport::WriteFile(dir + "/in.csv", "w\n1\n2\n3\n");
  const auto good = testsupport::Run({ZENTAPREP_BIN, "--output", "out.dat", "in.csv"}, options);
  EXPECT_EQ(good.status, 0) << good.err;
  // Without --title the first title is the input's name: six characters and the line end make the
  // 8 bytes.
  EXPECT_EQ(testsupport::ReadFile(dir + "/out.dat").substr(0, 8), "in.csv\r\n");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"in.csv", "out.dat"}));
  // The keyword is needed, as the function stat hides the type of the same name.
  struct stat st;
  ASSERT_EQ(stat((dir + "/out.dat").c_str(), &st), 0);
  // 0044 is the read bit of the group and of others. A file made with mode 0600, as mkstemp makes
  // its files, would give 0 here if it were moved into place unchanged.
  EXPECT_NE(st.st_mode & 0044, 0u) << "readable by others, as the umask of the tests allows";
}

// The input is good in both runs, so the failure comes from the output path alone. The message
// names the path as given and then the directory that could not be used.
TEST(OutputTest, AnOutputThatCannotBeWritten) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/in.csv", "1\n2\n3\n");
  testsupport::RunOptions options;
  options.dir = dir;
  const auto result =
      testsupport::Run({ZENTAPREP_BIN, "--output", "no/such/dir/out.dat", "in.csv"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "zentaprep: no/such/dir/out.dat: cannot write: No such file or directory (in "
            "no/such/dir)\n");
  // An existing directory as the output must fail too, and leave nothing behind in it.
  const auto onADirectory = testsupport::Run({ZENTAPREP_BIN, "--output", ".", "in.csv"}, options);
  EXPECT_EQ(onADirectory.status, 1);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"in.csv"});
}

TEST(TitlesTest, DefaultsOptionsAndWarnings) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/weights.csv", "name,体重\nA,60\nB,61.5\nC,59\n");
  testsupport::RunOptions options;
  options.dir = dir;
  auto r = testsupport::Run({ZENTAPREP_BIN, "weights.csv"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  // Column 1 holds text, and choosing column 2 goes without a message.
  EXPECT_EQ(r.err, "");
  // "weights.csv" and its line end take 13 bytes, so the search from 13 finds the end of the
  // second line, and the substring is both titles.
  EXPECT_EQ(r.out.substr(0, r.out.find("\r\n", 13) + 2), "weights.csv\r\n" + Sjis("体重") + "\r\n");
  EXPECT_NE(r.out.find("\r\n60, 61.5, 59\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.back(), '\n');

  // Covers both ways to give a value, as the next argument and after "=". The character without a
  // Shift-JIS form becomes the two bytes 81 AC and costs a warning, not the status.
  r = testsupport::Run({ZENTAPREP_BIN, "--title", "' 測定😀", "--x-title=kg", "weights.csv"},
                       options);
  EXPECT_EQ(r.status, 0);
  // 2 bytes for the quote and blank, 4 for the two kanji, 2 for the substitute and 2 + 2 + 2 for
  // the line ends and "kg" make 14.
  EXPECT_EQ(r.out.substr(0, 14), "' " + Sjis("測定") + "\x81\xac\r\nkg\r\n");
  EXPECT_EQ(r.err, "zentaprep: warning: --title: U+1F600 has no Shift-JIS form, shown as 〓\n");

  // With no file argument the program reads the standard input. There is no header here either, so
  // the second title falls back to the column's number.
  options.input = "5\n6\n";
  r = testsupport::Run({ZENTAPREP_BIN}, options);
  EXPECT_EQ(r.status, 0);
  // 14 + 2 bytes for the first title line and 8 + 2 for the second.
  EXPECT_EQ(r.out.substr(0, 26), "standard input\r\ncolumn 1\r\n");
  EXPECT_EQ(
      r.err,
      "zentaprep: warning: standard input: only 2 values; zentavio draws them, but tells that it "
      "wants 3 at least\n");

  r = testsupport::Run({ZENTAPREP_BIN, "--version"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "zentaprep " ZENTAVIO_VERSION "\n");

  r = testsupport::Run({ZENTAPREP_BIN, "--help"}, options);
  EXPECT_EQ(r.status, 0);
  // rfind from position 0 can match at the start only, so this tests a prefix and leaves the rest
  // of the help text free.
  EXPECT_EQ(r.out.rfind("usage: zentaprep [--column N|NAME]", 0), 0u);
}

}  // namespace

namespace {

// Past the file size limit the write fails like any other: one line, no
// temporary file left, the old file as it was.
TEST(OutputTest, TheFileSizeLimitLeavesNoPartOfAFile) {
  const std::string dir = testsupport::TempDir();
  // At least 1000 * 4 bytes of digits, well past the limit set below.
  testsupport::WriteFile(dir + "/in.csv", Many(1000));
  testsupport::WriteFile(dir + "/out.dat", "old");
  testsupport::RunOptions options;
  options.dir = dir;
  // bash counts ulimit -f in blocks of 1024 bytes, so 2 allows 2048. The limit is set in the child
  // shell and passes through exec to the program, while the test's own writes stay unlimited. The
  // argument after the script becomes $0, which spares quoting the program's path.
  const auto result = testsupport::Run(
      {"/bin/bash", "-c", "ulimit -f 2 && exec \"$0\" --output out.dat in.csv", ZENTAPREP_BIN},
      options);
  // By default the signal for this limit, SIGXFSZ, ends the process. Status 1 and a message are
  // possible only if the write returns its error instead.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "zentaprep: out.dat: cannot write: File too large\n");
  EXPECT_EQ(testsupport::ReadFile(dir + "/out.dat"), "old");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"in.csv", "out.dat"}));
}

// The page's way in: bytes in, the data file and the messages out.
TEST(ConvertTest, BytesInDataAndMessagesOut) {
  // The name serves for the title and the messages; the bytes come from the first argument. The
  // header is row 1, so #N/A stands on row 3, and three of the four rows give values.
  const auto good = zentaprep::Convert("No.,w\n1,5\n2,#N/A\n3,6\n4,7\n", "w.csv", {});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.data.substr(0, 8), "w.csv\r\nw");
  EXPECT_EQ(good.messages,
            "zentaprep: 1 missing value skipped (#N/A), on row 3\n"
            "zentaprep: column 2 \"w\" (3 values); column 1 \"No.\" passed over, a row counter\n");
  // The result comes back in the struct here as well, even with --output among the options. On
  // failure the data is empty, and the message has the same prefix and line end as the program's.
  const auto bad = zentaprep::Convert("w\n-1\n", "w.csv", {"--output", "ignored.dat"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.data, "");
  EXPECT_EQ(bad.messages,
            "zentaprep: w.csv: row 2: \"-1\": a negative value: the data file has no signs; "
            "--offset 1 adds 1 to every value (the x title says so)\n");
}

}  // namespace

namespace {

// What once stopped the conversion, or read wrongly, now reads as meant:
// the values line of the data file and what the standard error says.
TEST(OnceRefusedTest, ReadAsMeant) {
  const struct {
    // Shown in failure messages only, so blanks are fine here, unlike in Case::name.
    const char* name;
    std::string input;
    // Options only: the input goes in through the standard input. In the scaling cases the values
    // are divided by a power of ten, 30953 to 30.953. 2e308 and 3e308 lie past the largest double,
    // about 1.8e308, so they cannot pass through one unscaled.
    std::vector<std::string> args;
    std::string values;  // the data file's values, its last line
    std::string err;
  } cases[] = {
      {"missing value under the header",
       "weight\nn/a\n61.2\n62\n63\n",
       {},
       "61.2, 62, 63",
       "zentaprep: 1 missing value skipped (n/a), on row 2\n"},
      {"quoted decimal comma", "\"1,5\"\n\"2,5\"\n\"3,25\"\n", {}, "1.5, 2.5, 3.25", ""},
      {"full-width digits", "１２３\n１２５\n１２４\n", {}, "123, 125, 124", ""},
      {"percent signs", "5%\n6%\n7.5%\n", {}, "5, 6, 7.5", ""},
      {"units", "1kg\n2kg\n1.5kg\n", {}, "1, 2, 1.5", ""},
      {"values up to 32767",
       "30953\n31000\n32767\n",
       {},
       "30.953, 31, 32.767",
       "zentaprep: values scaled by 10^-3 to fit the data file (the x title says so)\n"},
      {"1e308",
       "1e308\n2e308\n3e308\n",
       {},
       "100, 200, 300",
       "zentaprep: values scaled by 10^-306 to fit the data file (the x title says so)\n"},
      {"negative with an offset", "v\n-1.5\n0.5\n2\n", {"--offset", "2"}, "0.5, 2.5, 4", ""},
      {"semicolons and decimal commas",
       "Nr;Gewicht\n1;61,2\n2;50,7\n3;57,6\n",
       {},
       "61.2, 50.7, 57.6",
       "zentaprep: column 2 \"Gewicht\" (3 values); column 1 \"Nr\" passed over, a row counter\n"},
  };
  for (const auto& c : cases) {
    testsupport::RunOptions options;
    options.input = c.input;
    std::vector<std::string> argv = {ZENTAPREP_BIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = testsupport::Run(argv, options);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.name;
    // The output ends in a line end at size - 2. Searching back from size - 3 skips it and finds
    // the one before, so the text after that is the last line.
    const std::size_t last = r.out.rfind("\r\n", r.out.size() - 3);
    EXPECT_EQ(r.out.substr(last + 2), c.values + "\r\n") << c.name;
  }
  // The comment line: one value, and a class width too fine for four
  // decimals given in significant digits.
  testsupport::RunOptions options;
  // A single value has no spread, yet it must still give a comment line, with "value" in the
  // singular.
  options.input = "5\n";
  EXPECT_NE(testsupport::Run({ZENTAPREP_BIN}, options).out.find("' zentaprep: 1 value, 5 to 5;"),
            std::string::npos);
  // The values span 0.00003, so a class width within that span would show as 0 when rounded to
  // four decimals.
  options.input = "1.00001\n1.00002\n1.00004\n1.00003\n";
  const auto fine = testsupport::Run({ZENTAPREP_BIN}, options).out;
  EXPECT_EQ(fine.find("(Sturges 0)"), std::string::npos) << fine;
}

}  // namespace
