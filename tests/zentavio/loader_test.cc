// The data-file loader: titles, the number scanner, the parameters, the
// values and every message, checked on the exact console bytes.
#include "zentavio/loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/text/consoletext.h"
#include "support/run.h"
#include "support/sjis.h"
#include "support/console_capture.h"

namespace {

using testsupport::Sjis;

// Sjis turns this literal into the Shift-JIS bytes the console receives, so the expected strings
// can be compared byte for byte.
std::string Prompt() {
  return Sjis("     確認 したら、何かタイプせよ ");
}

// What WaitMessage shows: its two texts on a line, then the prompt.
std::string Message(std::string_view text1, std::string_view detail = "") {
  // Only text1 is converted; detail is appended as it stands, because it repeats a number in the
  // bytes the file held.
  return "\r\n" + Sjis(text1) + std::string(detail) + "\r\n" + Prompt();
}

// The caller passes the number already laid out in ten columns, with blanks in front: "  4.200E+1"
// for 42, but " 9.007E+15" once the exponent has two digits. The two blanks at the end belong to
// every echo.
std::string Echo(std::string_view real) {
  return "data=" + std::string(real) + "  ";
}

// Two title lines, then the ten parameters in file order (hmin, hmax, hdiv, hgdiv, hn_max, hndiv,
// min, max, div, minPercent), then three values, the fewest that load without a message. The
// blanks before each line end of the titles matter: they stay in the title.
const std::string kSample =
    "  ' main title     \r\n"
    "  ' X-title        \r\n"
    "  40, 90, 5,1, 6,1' hist\r\n"
    "  40, 90, 5,  0.5 ' paper\r\n"
    "  42,50 62        ' data\r\n";

// Titles and the ten parameters of the sample, for files that differ only
// in their values.
const std::string kHead =
    "T\r\n"
    "X\r\n"
    "40, 90, 5,1, 6,1\r\n"
    "40, 90, 5,  0.5\r\n";

// Works at two levels: Feed with ReadAll drives the scanner on bytes in memory, and File makes a
// real file for LoadDataFile. Both go through the one global zentavio::loader, so it is reset
// before and after each test.
class LoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ZENTAVIO_BEEP", "off", 1);
    // File stamps are shown in local time, so the zone is fixed here; tzset makes the change take
    // effect. This also undoes the zone another test may have set.
    setenv("TZ", "UTC0", 1);
    tzset();
    platform::UseFakeKeys("", "");
    zentavio::ResetLoader();
    dir_ = testsupport::TempDir();
  }
  void TearDown() override {
    zentavio::ResetLoader();
    // Only Feed sets stream_. A test that closes it itself must set it to null, or it would be
    // closed a second time here.
    if (stream_) std::fclose(stream_);
  }

  // The loader reads these bytes as the rest of a file.
  void Feed(const std::string& bytes) {
    // fmemopen reads straight from this buffer, so the bytes are kept in a member that outlives
    // the stream. A second Feed overwrites them, which is why loops close the former stream first.
    // The ASSERT below leaves only Feed, not the test that called it.
    bytes_ = bytes;
    stream_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
    ASSERT_NE(stream_, nullptr);
    zentavio::ReadFrom(stream_);
  }

  // A file written 2024-03-05 14:07 UTC.
  std::string File(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    testsupport::WriteFile(path, bytes);
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024. timegm takes the
    // fields as UTC whatever TZ says.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = timegm(&t);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }

  // Every number up to the end, and what the scanner wrote.
  std::vector<xreal::Real> ReadAll(std::string& console) {
    std::vector<xreal::Real> values;
    testsupport::ConsoleCapture capture;
    // The bound keeps a scanner that never reports its end from hanging the test. ReadNumber has
    // to set ended on every call, since it starts out uninitialised, and v counts only while ended
    // is false. A malformed or too long number also ends the loop.
    for (int i = 0; i < 100; ++i) {
      xreal::Real v;
      bool ended;
      zentavio::ReadNumber(v, ended);
      if (ended) break;
      values.push_back(v);
    }
    console = capture.Text();
    return values;
  }

  std::string dir_;
  std::string bytes_;
  std::FILE* stream_ = nullptr;
};

std::string Title(const std::array<char, zentavio::kTitleSize>& title) {
  return std::string(platform::TextView(title));
}

// The field next shows where the reader left the stream: a line that was cut must still be
// consumed to its end, and one ended by 1Ah must leave the bytes after it.
struct TitleCase {
  const char* name;
  std::string line;
  std::string title;
  std::string next;  // the title line after it
};

// A title keeps at most 66 bytes and never half a double-byte character: 64 letters and a two-byte
// character make 66 and fit, while 65 letters and the same character would make 67, so the whole
// character goes and 65 bytes remain.
TEST_F(LoaderTest, TitleLines) {
  const std::string a80(80, 'a');
  const std::string a65(65, 'a');
  const std::string a64(64, 'a');
  const std::string kanji = "\x8a\xae";  // 完
  const TitleCase cases[] = {
      {"usage sample", "  ' main title     \r\n", "main title     ", ""},
      {"only apostrophes and blanks", "'' \"  ' \r\n", "", ""},
      {"trailing apostrophe stays", "  'Sample'\r\n", "Sample'", ""},
      {"tab is not removed", "\tTab\r\n", "\tTab", ""},
      {"carriage returns dropped anywhere", "a\rb\r\r\n", "ab", ""},
      {"empty line", "\r\n", "", ""},
      {"ends at 1Ah", "Title\x1arest\r\n", "Title", "rest"},
      {"line feed alone", "One\nTwo\n", "One", "Two"},
      {"end of file", "Last", "Last", ""},
      {"80 bytes: 66 kept, next line read", a80 + "\r\nSecond\r\n", std::string(66, 'a'), "Second"},
      {"double-byte character fits", a64 + kanji + "b\r\n", a64 + kanji, ""},
      {"cut never halves a character", a65 + kanji + "\r\nnext\r\n", a65, "next"},
      {"leading characters then kanji", " '" + kanji + "\r\n", kanji, ""},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(c.line);
    std::array<char, zentavio::kTitleSize> first{}, second{};
    // The filler makes leftovers visible. Even a title of a few bytes must end with a zero in the
    // last byte of the array, which the check on first.back() demands.
    first.fill('#');
    zentavio::ReadTitleLine(first);
    zentavio::ReadTitleLine(second);
    EXPECT_EQ(Title(first), c.title);
    EXPECT_EQ(first.back(), '\0');
    EXPECT_EQ(Title(second), c.next);
    // Closed here because the next Feed replaces the buffer this stream reads from; the null keeps
    // TearDown from closing it again.
    std::fclose(stream_);
    stream_ = nullptr;
  }
}

struct NumberCase {
  const char* name;
  std::string stream;
  std::vector<xreal::Real> values;
  std::string console;
};

// The two end marks differ by where the end is met. "eof 2" means it came directly after a
// number's characters: that number is still returned, and the next call ends silently. "eof 1"
// means it came while looking for a number or inside a comment. So "1 2 \x1a" gives 1 and "4
// 25\x1a" gives 2.
TEST_F(LoaderTest, NumberScanner) {
  // The longest number accepted, 55 characters with the value 5. One character more is refused,
  // and the message then shows just the first 55.
  const std::string d55 = std::string(54, '0') + "5";
  const NumberCase cases[] = {
      {"separators", "1,5 2\t3\r\n4;x7", {1, 5, 2, 3, 4, 7}, "eof 2 !! "},
      {"minus and plus are separators", "-5 +3", {5, 3}, "eof 2 !! "},
      {"an exponent is a second number", "1.5e3\r\n", {1.5, 3}, "eof 1 !! "},
      {"point alone is zero", " . \r\n", {0}, "eof 1 !! "},
      {"trailing and leading point", "5. .25\n", {5, 0.25}, "eof 1 !! "},
      {"comment right after a number", "6,1' 3 classes\r\n7\r\n", {6, 1, 7}, "eof 1 !! "},
      {"double quote comment", "8\" 9\n10\n", {8, 10}, "eof 1 !! "},
      {"comment inside digits", "12'3\r\n45\"6\n.5", {12, 45, 0.5}, "eof 2 !! "},
      {"apostrophe as the last byte", "7'", {7}, "eof 1 !! "},
      {"comment to the end of the file", "1 ' 2 3", {1}, "eof 1 !! "},
      {"1Ah ends a comment, scanning goes on", "1 ' 2\x1a 3\n", {1, 3}, "eof 1 !! "},
      {"1Ah ends the data", "1 2 \x1a 3\n", {1, 2}, "eof 1 !! "},
      {"1Ah right after a number", "4 25\x1a 3\n", {4, 25}, "eof 2 !! "},
      {"double-byte characters separate", "1\x82\xa0 2\x8c\x8e\n", {1, 2}, "eof 1 !! "},
      {"empty", "", {}, "eof 1 !! "},
      {"two points: malformed", "1 1.2.3 4\n", {1}, Message("  データ形式に誤りがある:", "1.2.3")},
      {"malformed at the end",
       "2 ..",
       {2},
       "eof 2 !! " + Message("  データ形式に誤りがある:", "..")},
      {"55 characters", d55 + "\n", {5}, "eof 1 !! "},
      {"56 characters", "3 " + d55 + "1\n", {3}, Message("  数値が長すぎる:", d55)},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(c.stream);
    std::string console;
    std::vector<xreal::Real> values = ReadAll(console);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(console, c.console);
    // After the end, the scanner reports it again without a word.
    std::string again;
    ReadAll(again);
    // rfind from position 0 tests for a prefix. Cases that stopped on a bad number before reaching
    // the end are left out, as their stream may still hold bytes.
    if (c.console.rfind("eof", 0) == 0) {
      EXPECT_EQ(again, "");
    }
    std::fclose(stream_);
    stream_ = nullptr;
  }
}

// Numbers of every length at every place in the eight-byte windows the
// scanner takes them in and across its read blocks, among separators and
// comments of every length, against a byte-by-byte reading of the same text.
TEST_F(LoaderTest, NumberScannerOnLongStreams) {
  // The fixed seed gives the same text on every run of a build, so a failure can be repeated.
  std::mt19937 random(4242);
  const std::string separators[] = {" ", "  ", ",", "\r\n", "\t", ";", "\x82\xa0", "-", "+", "e"};
  std::string stream;
  std::vector<std::string> numbers;
  while (stream.size() < 40000) {
    std::string number(1 + random() % 14, '0');
    for (char& c : number) c = static_cast<char>('0' + random() % 10);
    // At most one digit becomes a point, so no number is malformed. A number of one character may
    // turn into "." alone, which reads as zero.
    if (random() % 2) number[random() % number.size()] = '.';
    stream += number;
    numbers.push_back(number);
    if (random() % 5 == 0)
      stream += (random() % 2 ? "'" : "\"") + std::string(random() % 20, 'c') + "\n";
    // At least one separator follows each number, with or without a comment between; otherwise two
    // numbers could run together and the expected list would no longer match.
    for (int n = 1 + random() % 3; n > 0; --n)
      stream += separators[random() % std::size(separators)];
  }
  // The last number touches the end of the stream, hence the "eof 2" expected below.
  stream += "9";
  numbers.push_back("9");
  Feed(stream);
  testsupport::ConsoleCapture capture;
  std::size_t i = 0;
  for (;; ++i) {
    xreal::Real v;
    bool ended;
    zentavio::ReadNumber(v, ended);
    if (ended) break;
    // Checked before numbers[i] is used, so a scanner that returns too many numbers fails here and
    // does not index past the end.
    ASSERT_LT(i, numbers.size());
    xreal::Real expected;
    ASSERT_TRUE(xreal::FromDecimal(numbers[i], expected));
    ASSERT_EQ(v, expected) << "number " << i << ": " << numbers[i];
    // The loader must also keep the number's text exactly as written, leading zeros included, not
    // just its value.
    ASSERT_EQ(std::string(platform::TextView(zentavio::loader.token)), numbers[i]);
  }
  // Catches a scanner that stops early, which the checks inside the loop cannot notice.
  EXPECT_EQ(i, numbers.size());
  EXPECT_EQ(capture.Text(), "eof 2 !! ");
}

TEST_F(LoaderTest, NumbersAreConvertedTowardZero) {
  Feed("0.1 12.5 0.5 2.01\n");
  std::string console;
  std::vector<xreal::Real> values = ReadAll(console);
  ASSERT_EQ(values.size(), 4u);
  // The double nearest to 0.1 lies slightly above it, so conversion toward zero must give the next
  // one below. 12.5 and 0.5 are exact in binary and show no difference, and 2.01 must stay above
  // 2.
  EXPECT_EQ(values[0].ToDouble(), std::nextafter(0.1, 0.0));
  EXPECT_EQ(values[1], 12.5);
  EXPECT_EQ(values[2], 0.5);
  EXPECT_GT(values[3], 2.0);
}

TEST_F(LoaderTest, UsageSampleLoadsWithoutMessage) {
  zentavio::DataSet data;
  std::string path = File("usage.dat", kSample);
  testsupport::ConsoleCapture capture;
  EXPECT_TRUE(zentavio::LoadDataFile(path, data));
  EXPECT_EQ(capture.Text(),
            Echo("  4.200E+1") + Echo("  5.000E+1") + Echo("  6.200E+1") + "eof 1 !! ");
  EXPECT_EQ(Title(data.xTitle), "X-title        ");
  // The title's 15 bytes, five blanks at its end included, are followed by the two blanks that
  // separate it from the file name. The name is a temporary path, so the comparison stops there.
  EXPECT_EQ(Title(data.mainTitle).substr(0, 17), "main title       ");
  const xreal::Real parameters[] = {data.hmin,  data.hmax, data.hdiv, data.hgdiv, data.hn_max,
                                    data.hndiv, data.min,  data.max,  data.div,   data.minPercent};
  const double want[] = {40, 90, 5, 1, 6, 1, 40, 90, 5, 0.5};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(parameters[i], want[i]) << "parameter " << i;
  // lastIndex is an index, not a count: 2 for three values, and -1 when there are none.
  EXPECT_EQ(data.lastIndex, 2);
  EXPECT_EQ(data.values[0], 42);
  EXPECT_EQ(data.values[1], 50);
  EXPECT_EQ(data.values[2], 62);
  EXPECT_EQ(zentavio::loader.file, nullptr) << "the file is closed after loading";
}

TEST_F(LoaderTest, MainTitleJoinsNameAndStamp) {
  zentavio::DataSet data;
  File("A.DAT", "Test\r\nX\r\n");
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The title shows the name as it was passed, so the test moves into the directory to open the
  // file by its bare name. The working directory belongs to the whole process and is put back
  // before the checks.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  {
    testsupport::ConsoleCapture capture;
    // The result is not checked: a file with nothing but titles does not load, yet its main title
    // must already be complete.
    zentavio::LoadDataFile("A.DAT", data);
  }
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(Title(data.mainTitle), "Test  A.DAT  '24/03/05 14:07");
}

TEST_F(LoaderTest, FileStampUsesLocalTime) {
  // In this notation the offset is what must be added to reach UTC, so JST-9 lies nine hours ahead
  // of it. Time 0 therefore shows 09:00.
  setenv("TZ", "JST-9", 1);
  tzset();
  // 2023-12-31 23:59 UTC is 1 January 2024, 08:59 in Japan.
  EXPECT_EQ(zentavio::FileStamp(1704067140), "24/01/01 08:59");
  EXPECT_EQ(zentavio::FileStamp(0), "70/01/01 09:00");
  // A time the calendar cannot hold: no date rather than a wrong one.
  EXPECT_EQ(zentavio::FileStamp(std::numeric_limits<std::time_t>::max()), "--/--/-- --:--");
}

TEST_F(LoaderTest, LongTitlesAndNamesAreCutOnlyWhereShown) {
  // The whole name opens the file; the title shows what fits in 66 bytes.
  std::string name(120, 'n');
  std::string path = File(name, "\x8a\xae\x91S\r\nX\r\n1 2 3 4 5 6 7 8 9 1\r\n");  // 完全
  ASSERT_GT(path.size(), 67u);
  zentavio::DataSet data;
  {
    testsupport::ConsoleCapture capture;
    EXPECT_TRUE(zentavio::LoadDataFile(path, data));
  }
  // Of the 66 bytes, 4 go to the two kanji and 2 to the blanks, leaving 60 for the path. The ten
  // numbers in the file are the parameters alone, which is enough for the load to succeed.
  std::string want = std::string("\x8a\xae\x91S") + "  " + path;
  EXPECT_EQ(Title(data.mainTitle), want.substr(0, 66));

  // A name whose cut would fall inside a double-byte character.
  std::array<char, zentavio::kTitleSize> title{};
  zentavio::AppendToTitle(title, std::string(65, 'a'));
  // One byte is free and the character needs two, so nothing is added. The title is not closed by
  // that: the single "b" still fits afterwards.
  zentavio::AppendToTitle(title, "\x8a\xae");
  EXPECT_EQ(Title(title), std::string(65, 'a'));
  zentavio::AppendToTitle(title, "b");
  EXPECT_EQ(Title(title), std::string(65, 'a') + "b");

  // 完 as the locale writes it.
  std::string kanji = platform::LocaleIsUtf8() ? "\xe5\xae\x8c" : "\x8a\xae";
  // The limit for a shown name is 67 bytes, counted after conversion to Shift-JIS. The kanji takes
  // three bytes in a UTF-8 locale but two when shown, so 65 letters leave room for it and 66 do
  // not.
  EXPECT_EQ(zentavio::ShownFileName(std::string(66, 'c') + kanji + "dd"), std::string(66, 'c'));
  EXPECT_EQ(zentavio::ShownFileName(std::string(65, 'c') + kanji + "dd"),
            std::string(65, 'c') + "\x8a\xae");
  EXPECT_EQ(zentavio::ShownFileName(std::string(70, 'e')), std::string(67, 'e'));
}

// Plain ASCII names must come out the same as through the general conversion, control bytes and
// the empty name included. With one byte to a character, a cut at 67 cannot split anything.
TEST_F(LoaderTest, AsciiNamesAreShownAsTheLocaleConversionShowsThem) {
  for (const std::string& name : std::vector<std::string>{
           "", "data.dat", "dir/sub dir/x.dat", "a\x01\x1b[2Jb\x7f", std::string(80, 'z')}) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_EQ(zentavio::ShownFileName(name), platform::LocaleTextToSjis(name).substr(0, 67));
  }
}

// The stdio buffer the loader gives the file ends inside a number and
// inside a comment; nothing is lost where it is refilled.
TEST_F(LoaderTest, FilesLongerThanTheReadBuffer) {
  // Must match the size of the loader's buffer, or the refills no longer fall where this test
  // wants them.
  const std::size_t buffer = 64 * 1024;
  std::string file = kHead + "'";
  // The filler brings the text to buffer - 4 bytes and the line end to buffer - 2, so "42" fills
  // the first block and ".5" opens the second. The next comment is as long as a whole block, so
  // the following refill falls inside it.
  file += std::string(buffer - 4 - file.size(), 'c') + "\r\n42.5 50";
  file += " '" + std::string(buffer, 'd') + "\n62\r\n";
  ASSERT_EQ(file.substr(buffer - 2, 4), "42.5");
  const std::string path = File("long.dat", file);
  zentavio::DataSet data;
  testsupport::ConsoleCapture capture;
  EXPECT_TRUE(zentavio::LoadDataFile(path, data));
  EXPECT_EQ(capture.Text(),
            Echo("  4.250E+1") + Echo("  5.000E+1") + Echo("  6.200E+1") + "eof 1 !! ");
  EXPECT_EQ(data.lastIndex, 2);
}

// The field lastIndex is compared only when loaded is true; in the failing cases its -1 is just a
// filler.
struct LoadCase {
  const char* name;
  std::string file;
  bool loaded;
  int lastIndex;
  std::string console;
};

std::string ManyValues(int n) {
  std::string s = kHead;
  for (int i = 0; i < n; ++i) s += "42 ";
  return s + "\r\n";
}

std::string ManyEchoes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += Echo("  4.200E+1");
  return s;
}

TEST_F(LoaderTest, FailuresAndMessages) {
  const std::string e42 = Echo("  4.200E+1"), e50 = Echo("  5.000E+1"), e62 = Echo("  6.200E+1");
  const std::string d56(56, '7');
  // A load succeeds once all ten parameters are read, even with no values after them; a missing or
  // bad parameter makes it fail. A last value that touches the end of the file is echoed after
  // "eof 2", because the scanner meets the end before it hands the number over. Fewer than three
  // values bring a message, but not after a value out of range. There is room for 1001 values: the
  // 1002nd is echoed and refused, and the 1003rd is never read.
  const LoadCase cases[] = {
      {"only the titles", "T\r\nX\r\n", false, -1, "eof 1 !! "},
      {"nine parameters", "T\r\nX\r\n40, 90, 5,1, 6,1\r\n40, 90, 5\r\n", false, -1, "eof 1 !! "},
      {"tenth parameter ends the file", "T\r\nX\r\n40, 90, 5,1, 6,1\r\n40, 90, 5, 1", true, -1,
       "eof 2 !! " + Message("  データ数が足りない")},
      {"malformed parameter", "T\r\nX\r\n40, 90, 5,1, 6,1.1.\r\n40, 90, 5, 1\r\n42 50 62\r\n",
       false, -1, Message("  データ形式に誤りがある:", "1.1.")},
      {"too long a parameter", "T\r\nX\r\n40, 90, 5,1, 6," + d56 + "\r\n", false, -1,
       Message("  数値が長すぎる:", d56.substr(0, 55))},
      {"last line without a line end", kHead + "42,50 62", true, 2, e42 + e50 + "eof 2 !! " + e62},
      {"minPercent 2.0 passes", "T\r\nX\r\n40 90 5 1 6 1 40 90 5 2.0\r\n42 50 62\r\n", true, 2,
       e42 + e50 + e62 + "eof 1 !! "},
      {"minPercent 2.01", "T\r\nX\r\n40 90 5 1 6 1 40 90 5 2.01\r\n42 50 62\r\n", true, 2,
       Message("最少確率が大きすぎる") + e42 + e50 + e62 + "eof 1 !! "},
      {"values at the bounds pass", kHead + "40 90 40\r\n", true, 2,
       Echo("  4.000E+1") + Echo("  9.000E+1") + Echo("  4.000E+1") + "eof 1 !! "},
      {"out of range above", kHead + "42 95 50 62\r\n", true, 0,
       e42 + Echo("  9.500E+1") + Message("  範囲外データである:", "95")},
      {"out of range below as the first value", kHead + "39.5 50 62\r\n", true, -1,
       Echo("  3.950E+1") + Message("  範囲外データである:", "39.5")},
      {"malformed value", kHead + "42 1.2.3 50\r\n", true, 0,
       e42 + Message("  データ形式に誤りがある:", "1.2.3") + Message("  データ数が足りない")},
      {"too long a value", kHead + "42 50 62 " + d56 + "\r\n", true, 2,
       e42 + e50 + e62 + Message("  数値が長すぎる:", d56.substr(0, 55))},
      {"exactly three values", kHead + "42 50 62\r\n", true, 2, e42 + e50 + e62 + "eof 1 !! "},
      {"two values", kHead + "42 50\r\n", true, 1,
       e42 + e50 + "eof 1 !! " + Message("  データ数が足りない")},
      {"no value", kHead, true, -1, "eof 1 !! " + Message("  データ数が足りない")},
      {"1001 values", ManyValues(1001), true, 1000, ManyEchoes(1001) + "eof 1 !! "},
      {"1002 values", ManyValues(1003), true, 1000,
       ManyEchoes(1002) + Message("  データが多すぎる:", "42")},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = File("case.dat", c.file);
    zentavio::DataSet data;
    testsupport::ConsoleCapture capture;
    EXPECT_EQ(zentavio::LoadDataFile(path, data), c.loaded);
    EXPECT_EQ(capture.Text(), c.console);
    if (c.loaded) {
      EXPECT_EQ(data.lastIndex, c.lastIndex);
    }
  }
}

// A value must lie within both the histogram's range and the paper's;
// either may be the narrower at either end.
TEST_F(LoaderTest, EachOfTheFourBoundsRejectsAValueBeyondIt) {
  // In both files the range common to histogram and paper is 40 to 90, bounds included, but a
  // different one of the two sets it. A loader that checked only one range would accept 39.9 or
  // 90.1 in one of them.
  const std::string narrowHistogram = "T\r\nX\r\n40, 90, 5,1, 6,1\r\n30, 100, 5, 0.5\r\n";
  const std::string narrowPaper = "T\r\nX\r\n30, 100, 5,1, 6,1\r\n40, 90, 5, 0.5\r\n";
  const struct {
    // Held by reference so that the trace below can tell the two heads apart by address; both
    // strings live as long as the test.
    const std::string& head;
    const char* value;
    const char* echo;
    bool rejected;
  } cases[] = {
      {narrowHistogram, "39.9", "  3.990E+1", true}, {narrowHistogram, "90.1", "  9.010E+1", true},
      {narrowHistogram, "40", "  4.000E+1", false},  {narrowHistogram, "90", "  9.000E+1", false},
      {narrowPaper, "39.9", "  3.990E+1", true},     {narrowPaper, "90.1", "  9.010E+1", true},
      {narrowPaper, "40", "  4.000E+1", false},      {narrowPaper, "90", "  9.000E+1", false},
  };
  const std::string e42 = Echo("  4.200E+1"), e50 = Echo("  5.000E+1");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(&c.head == &narrowHistogram ? "histogram " : "paper ") + c.value);
    const std::string path = File("bounds.dat", c.head + "42 " + c.value + " 50\r\n");
    zentavio::DataSet data;
    testsupport::ConsoleCapture capture;
    EXPECT_TRUE(zentavio::LoadDataFile(path, data));
    if (c.rejected) {
      // The trailing 50 is neither echoed nor stored once the value before it is rejected, and
      // only 42 counts.
      EXPECT_EQ(capture.Text(), e42 + Echo(c.echo) + Message("  範囲外データである:", c.value));
      EXPECT_EQ(data.lastIndex, 0);
    } else {
      EXPECT_EQ(capture.Text(), e42 + Echo(c.echo) + e50 + "eof 1 !! ");
      EXPECT_EQ(data.lastIndex, 2);
    }
  }
}

TEST_F(LoaderTest, StepsThatWouldNeedTooManyTicks) {
  // More than 500000 ticks on an axis, or a step too small to move the
  // values on: it shows its first only, and the standard error names the
  // step; no key is waited for. The histogram's count axis runs to hn_max x
  // 1.001.
  const std::string values = "42 50 62\r\n";
  const std::string echoes = Echo("  4.200E+1") + Echo("  5.000E+1") + Echo("  6.200E+1");
  // Unlike Message, this has no line break in front and no prompt behind, since the user is not
  // asked for a key.
  const auto dense = [](const std::string& step) {
    return Sjis("  目盛りが細かすぎる:") + step + "\r\n";
  };
  // The limit is tested from both sides: 0 to 499999 by 1 is 500000 ticks and passes, 0 to 500000
  // is one more and is refused. On the count axis 499500 x 1.001 is 499999.5, still 500000 ticks,
  // while 500000 x 1.001 is 500500, so 500501. The last case has only some 2000 steps, but at 2^53
  // neighbouring doubles are 2 apart, so adding 0.5 to one gets nowhere.
  const struct {
    const char* name;
    std::string file, console, err;
  } cases[] = {
      {"500000 ticks on each axis", "T\r\nX\r\n0 499999 1 1 499500 1 40 500039 1 0.5\r\n" + values,
       echoes + "eof 1 !! ", ""},
      {"div 0.001 over 0 ... 100: 100001 ticks",
       "T\r\nX\r\n40 90 5 1 6 1 0 100 0.001 0.5\r\n" + values, echoes + "eof 1 !! ", ""},
      {"hndiv 0.005 over 0 ... 6: 1201 ticks",
       "T\r\nX\r\n40 90 5 1 6 0.005 40 90 5 0.5\r\n" + values, echoes + "eof 1 !! ", ""},
      {"hdiv", "T\r\nX\r\n0 500000 1 1 6 1 40 90 5 0.5\r\n" + values, echoes + "eof 1 !! ",
       dense("hdiv=1")},
      {"hndiv at 500501 ticks", "T\r\nX\r\n40 90 5 1 500000 1 40 90 5 0.5\r\n" + values,
       echoes + "eof 1 !! ", dense("hndiv=1")},
      {"hndiv far too fine", "T\r\nX\r\n40 90 5 1 12345678901. 6.8 40 90 5 0.5\r\n" + values,
       echoes + "eof 1 !! ", dense("hndiv=6.8")},
      {"div, as written", "T\r\nX\r\n40 90 5 1 6 1 7 103100 .05 0.5\r\n" + values,
       echoes + "eof 1 !! ", dense("div=.05")},
      {"zero steps: one tick, but not for too many",
       "T\r\nX\r\n40 90 0 1 6 0 40 90 .0 0.5\r\n" + values, echoes + "eof 1 !! ", ""},
      {"all three in parameter order",
       "T\r\nX\r\n0 200000 0.25 1 200000 0.25 0 10000 0.01 2.5\r\n" + values,
       Message("最少確率が大きすぎる") + echoes + "eof 1 !! ",
       dense("hdiv=0.25") + dense("hndiv=0.25") + dense("div=0.01")},
      {"hdiv too small to move the values on",
       "T\r\nX\r\n9007199254740992 9007199254741992 0.5 1 6 1 "
       "9007199254740992 9007199254741992 100 0.5\r\n"
       "9007199254741000 9007199254741100 9007199254741200\r\n",
       Echo(" 9.007E+15") + Echo(" 9.007E+15") + Echo(" 9.007E+15") + "eof 1 !! ",
       dense("hdiv=0.5")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = File("steps.dat", c.file);
    zentavio::DataSet data;
    // Standard error and the console are caught separately, so a text sent to the wrong one fails
    // both comparisons.
    testsupport::ConsoleCapture err({}, 2);
    testsupport::ConsoleCapture capture;
    EXPECT_TRUE(zentavio::LoadDataFile(path, data));
    EXPECT_EQ(capture.Text(), c.console);
    EXPECT_EQ(err.Text(), c.err);
    // A refused step does not stop the load; all three values are still kept.
    EXPECT_EQ(data.lastIndex, 2);
  }
}

TEST_F(LoaderTest, OutOfRangeValueIsStoredButNotDrawn) {
  std::string path = File("range.dat", kHead + "42 50 62 91 70\r\n");
  zentavio::DataSet data;
  testsupport::ConsoleCapture capture;
  EXPECT_TRUE(zentavio::LoadDataFile(path, data));
  // The rejected 91 sits in values[3] and is included in loader.count, but lastIndex stays at 2,
  // so code that runs up to lastIndex leaves it out.
  EXPECT_EQ(data.lastIndex, 2);
  EXPECT_EQ(data.values[3], 91);
  EXPECT_EQ(data.values[4], 0) << "no value is read after it";
  EXPECT_EQ(zentavio::loader.count, 4);
}

TEST_F(LoaderTest, FilesThatDoNotOpen) {
  const std::string missing = dir_ + "/X.DAT";
  const std::string longMissing = dir_ + "/" + std::string(100, 'L');
  struct {
    // A directory is among the cases because on Linux fopen can open one for reading and only the
    // read fails; it must give the same message as a missing file. The long name is cut to 67
    // bytes, and no prompt follows.
    std::string path, shown;
  } cases[] = {{missing, missing}, {dir_, dir_}, {longMissing, longMissing.substr(0, 67)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    zentavio::DataSet data;
    testsupport::ConsoleCapture capture;
    EXPECT_FALSE(zentavio::LoadDataFile(c.path, data));
    EXPECT_EQ(capture.Text(), Sjis("  オープン出来ない:") + c.shown + "\r\n");
  }
}

}  // namespace
