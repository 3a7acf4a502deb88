// Data files that users really produce by mistake, run end to end: each gets
// its message, and nothing is lost or corrupted on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/sjis.h"

namespace {

using testsupport::Sjis;
using namespace std::string_literals;

const std::string kTitleLine =
    Sjis("Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)") + "\r\n";
const std::string kUsageLine = "  How To Use : Zentavio DataFileName\r\n";
const std::string kCannotOpen = Sjis("  オープン出来ない:");
const std::string kMalformed = Sjis("  データ形式に誤りがある:");
const std::string kOutOfRange = Sjis("  範囲外データである:");
const std::string kTooFew = Sjis("  データ数が足りない");
const std::string kMinPercentTooBig = Sjis("最少確率が大きすぎる");
const std::string kTooLong = Sjis("  数値が長すぎる:");
const std::string kTooMany = Sjis("  データが多すぎる:");
const std::string kPercentTooSmall = Sjis("y[%] が小さすぎる ");
const std::string kPercentTooBig = Sjis("y[%] が大きすぎる ");
const std::string kRunTimeError = "zentavio: run-time error: ";

const std::string kSampleParams =
    "40, 90, 5,1, 6,1' hist\r\n"
    "40, 90, 5,  0.5 ' paper\r\n";

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// n values from 40.0 up, all inside the sample parameters.
std::string Values(int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += std::to_string(40 + i % 50) + (i % 10 == 9 ? "\r\n" : " ");
  return r;
}

struct Case {
  std::string name;
  // Makes the data file (or whatever stands in its place) in `dir` and gives
  // the argument that names it.
  std::function<std::string(const std::string& dir)> make;
  int status;
  std::vector<std::string> outHas;    // in the standard output, in this order
  std::vector<std::string> outLacks;  // nowhere in the standard output
  bool draws;                         // the run got as far as the screen
  std::string errHas;                 // empty: nothing on the standard error
};

std::string File(const std::string& dir, const std::string& name, const std::string& bytes) {
  testsupport::WriteFile(dir + "/" + name, bytes);
  return name;
}

std::vector<Case> Cases() {
  // clang-format off
  return {
    {"EmptyFile", [](auto& d) { return File(d, "EMPTY.DAT", ""); },
     1, {"eof 1 !! ", kUsageLine}, {"data="}, false, ""},
    {"OnlyTitles", [](auto& d) { return File(d, "TITLES.DAT", "' main\r\n' x\r\n"); },
     1, {"eof 1 !! ", kUsageLine}, {"data="}, false, ""},
    {"ParametersCutShort",
     [](auto& d) { return File(d, "SHORT.DAT", "' t\r\n' x\r\n40 90 5 1 6 1 40 90\r\n"); },
     1, {"eof 1 !! ", kUsageLine}, {"data="}, false, ""},
    // An executable picked by mistake: no line end, so it is all the first
    // title, and no number follows.
    {"BinaryFile",
     [](auto& d) {
       std::string elf = "\x7f" "ELF\x02\x01\x01" + std::string(9, '\0') +
                         "\x03\x00\x3e\x00\x01\x00\x00\x00"s;
       for (int i = 0; i < 400; ++i) elf += static_cast<char>(0x80 + (i * 7) % 0x7f);
       return File(d, "PROGRAM", elf);
     },
     1, {"eof 1 !! ", kUsageLine}, {"data="}, false, ""},
    // NUL bytes end a title's text and separate numbers like any other byte.
    {"NulBytes",
     [](auto& d) {
       return File(d, "NUL.DAT",
                   "' ab\0cd\r\n' x\0y\r\n40,\0" "90, 5,1, 6,1\r\n"
                   "40, 90, 5,\0 0.5\r\n42\0" "50\0" "62\r\n"s);
     },
     0, {"data=  4.200E+1  ", "data=  6.200E+1  ", "eof 1 !! ", "ab  NUL.DAT  '"}, {"cd"},
     true, ""},
    // Saved by an editor as UTF-8 with a byte-order mark: the titles are
    // shown as the same text in Shift-JIS; the numbers read as ever.
    {"Utf8File",
     [](auto& d) {
       return File(d, "UTF8.DAT",
                   "\xef\xbb\xbf' " + std::string("測定値の分布") + "\n' " +
                       std::string("長さ [mm]") + "\n" + kSampleParams + "42 50 62\n");
     },
     0, {"data=  4.200E+1  ", "data=  6.200E+1  ", "eof 1 !! ", Sjis("測定値の分布  UTF8.DAT  '"),
         "  3 6.200E+1\r\n"}, {" error Kanji code ", "\xef\xbb\xbf"}, true, ""},
    // A title line of 1000 bytes keeps its first 66; the next line is still
    // the second title.
    {"TitleOf1000Bytes",
     [](auto& d) {
       return File(d, "LONG.DAT", "' " + Repeat("A", 60) + Repeat("B", 940) +
                                      "\r\n' XTITLE\r\n" + kSampleParams + "42 50 62\r\n");
     },
     0, {"eof 1 !! ", Repeat("A", 60) + Repeat("B", 6)}, {Repeat("B", 7), "LONG.DAT"}, true, ""},
    // Its first 55 characters are shown; the values before it are drawn.
    {"NumberOf500Digits",
     [](auto& d) {
       return File(d, "DIGITS.DAT", "' t\r\n' x\r\n" + kSampleParams + "42 50 62 " +
                                        Repeat("1234567890", 50) + " 55\r\n");
     },
     0, {"data=  6.200E+1  ", kTooLong + Repeat("1234567890", 5) + "12345\r\n", "  3 6.200E+1\r\n"},
     {"data=  5.500E+1", "eof", "  4 "}, true, ""},
    {"ParameterOf500Digits",
     [](auto& d) {
       return File(d, "PDIGITS.DAT", "' t\r\n' x\r\n40 " + Repeat("9", 500) +
                                         " 5 1 6 1 40 90 5 0.5\r\n42 50 62\r\n");
     },
     1, {kTooLong + Repeat("9", 55) + "\r\n", kUsageLine}, {"data="}, false, ""},
    // The 1002nd value is reported; the first 1001 are listed and drawn.
    {"FiveThousandValues",
     [](auto& d) { return File(d, "MANY.DAT", "' t\r\n' x\r\n" + kSampleParams + Values(5000)); },
     0, {"data=  4.000E+1  ", kTooMany + "41\r\n", "1001 8.900E+1"}, {"1002 "}, true, ""},
    // Ranges of nothing: the scales divide by zero, a limit of the program.
    {"EveryParameterZero",
     [](auto& d) { return File(d, "ZERO.DAT", "' t\r\n' x\r\n0 0 0 0 0 0\r\n0 0 0 0\r\n0 0 0\r\n"); },
     2, {"data=  0.000E+0  ", "eof 1 !! "}, {}, true, kRunTimeError + "division by zero\n"},
    {"MinEqualsMax",
     [](auto& d) {
       return File(d, "MINMAX.DAT", "' t\r\n' x\r\n40, 90, 5,1, 6,1\r\n50, 50, 5, 0.5\r\n50 50 50\r\n");
     },
     2, {"data=  5.000E+1  ", "eof 1 !! "}, {}, true, kRunTimeError + "division by zero\n"},
    // Every value lies below hmin: the first is reported, the graphs are
    // drawn empty.
    {"HminAboveHmax",
     [](auto& d) {
       return File(d, "HMIN.DAT", "' t\r\n' x\r\n90, 40, 5,1, 6,1\r\n40, 90, 5, 0.5\r\n42 50 62\r\n");
     },
     0, {"data=  4.200E+1  ", kOutOfRange + "42\r\n"}, {"data=  5.000E+1", "  1 4.200E+1"}, true,
     ""},
    // A percent axis from 50 % to 50 % has no height.
    {"MinPercent50",
     [](auto& d) {
       return File(d, "PCT50.DAT", "' t\r\n' x\r\n40, 90, 5,1, 6,1\r\n40, 90, 5, 50\r\n42 50 62\r\n");
     },
     2, {kMinPercentTooBig, "data=  4.200E+1  "}, {}, true, kRunTimeError + "division by zero\n"},
    // The paper upside down: every value lies outside it, and each says so.
    {"MinPercent60",
     [](auto& d) {
       return File(d, "PCT60.DAT", "' t\r\n' x\r\n40, 90, 5,1, 6,1\r\n40, 90, 5, 60\r\n42 50 62\r\n");
     },
     0, {kMinPercentTooBig, "data=  4.200E+1  ", "  1 4.200E+1\r\n" + kPercentTooSmall,
         "  2 5.000E+1\r\n" + kPercentTooBig}, {}, true, ""},
    // Classes of no width are refused with a message; the rest is drawn.
    {"ClassWidthZero",
     [](auto& d) {
       return File(d, "CLASS0.DAT", "' t\r\n' x\r\n40, 90, 5,0, 6,1\r\n40, 90, 5, 0.5\r\n42 50 62\r\n");
     },
     0, {"data=  6.200E+1  ", "hgdiv", "  3 6.200E+1\r\n"}, {}, true, ""},
    {"Directory",
     [](auto& d) {
       mkdir((d + "/DIR.DAT").c_str(), 0755);
       return std::string("DIR.DAT");
     },
     1, {kCannotOpen + "DIR.DAT\r\n", kUsageLine}, {"data=", "eof"}, false, ""},
    // Opened by its whole name, shown by its first 67 characters.
    {"PathOf300Characters",
     [](auto& d) {
       std::string path;
       for (int i = 0; i < 5; ++i) {
         path += (i ? "/" : "") + Repeat(std::string(1, static_cast<char>('a' + i)), 59);
         mkdir((d + "/" + path).c_str(), 0755);
       }
       path += "/X.DAT";  // 5 * 60 + 5 characters
       testsupport::WriteFile(d + "/" + path, "' t\r\n' x\r\n" + kSampleParams + "42 50 62\r\n");
       return path;
     },
     0, {"data=  6.200E+1  ", "eof 1 !! ", "t  " + Repeat("a", 59) + "/"}, {"X.DAT"}, true, ""},
    {"MissingPathOf300Characters", [](auto&) { return Repeat("m", 290) + "/X.DAT"; },
     1, {kCannotOpen + Repeat("m", 67) + "\r\n", kUsageLine}, {Repeat("m", 68)}, false, ""},
  };
  // clang-format on
}

struct FileState {
  bool exists = false;
  std::string bytes;
  timespec mtime{};
};

FileState StateOf(const std::string& path) {
  FileState s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = st.st_mtim;
  if (S_ISREG(st.st_mode)) s.bytes = testsupport::ReadFile(path);
  return s;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class BadInputTest : public testing::TestWithParam<Case> {};

TEST_P(BadInputTest, GetsItsMessageAndLosesNothing) {
  const Case& c = GetParam();
  const std::string dir = testsupport::TempDir();
  const std::string arg = c.make(dir);
  const FileState before = StateOf(dir + "/" + arg);

  testsupport::RunOptions options;
  options.dir = dir;
  options.env = {{"ZENTAVIO_SCREEN", dir + "/screen.png"}, {"TZ", "UTC0"}};
  auto result = testsupport::Run({ZENTAVIO_BIN, arg}, options);

  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.out.substr(0, kTitleLine.size()), kTitleLine);
  size_t at = 0;
  for (const auto& text : c.outHas) {
    size_t found = result.out.find(text, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << text;
    if (found != std::string::npos) at = found + text.size();
  }
  for (const auto& text : c.outLacks)
    EXPECT_EQ(result.out.find(text), std::string::npos) << "unexpected: " << text;
  if (c.errHas.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    // A broken limit ends the run with its one line.
    EXPECT_EQ(result.err.rfind(c.errHas, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }

  const FileState after = StateOf(dir + "/" + arg);
  EXPECT_EQ(after.exists, before.exists);
  EXPECT_EQ(after.bytes, before.bytes) << "the data file changed";
  EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec);
  EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);

  const std::string png = testsupport::ReadFile(dir + "/screen.png");
  if (c.draws) {
    // 640 x 480, as the IHDR chunk records it.
    ASSERT_GE(png.size(), 24u) << "no screen image";
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
  } else {
    EXPECT_TRUE(png.empty()) << "a screen image, though nothing was drawn";
  }
  EXPECT_FALSE(StateOf(dir + "/zentavio.prn").exists) << "printer output without a key";
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A file the user may not read. Root reads everything, so there the run is
// made as another user.
TEST(BadInputPermissionTest, UnreadableFileCannotBeOpened) {
  const std::string dir = testsupport::TempDir();
  const std::string file = dir + "/SECRET.DAT";
  testsupport::WriteFile(file, "' t\r\n' x\r\n" + kSampleParams + "42 50 62\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  std::vector<std::string> argv = {ZENTAVIO_BIN, file};
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root, and no setpriv to drop it";
    chmod(dir.c_str(), 0755);
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    if (access(ZENTAVIO_BIN, X_OK) != 0) GTEST_SKIP();
  }
  testsupport::RunOptions options;
  options.dir = "/";
  auto result = testsupport::Run(argv, options);
  if (geteuid() == 0 && result.status == 127) GTEST_SKIP() << "the build cannot run as nobody";
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.out.find(kCannotOpen + file.substr(0, 67) + "\r\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(kUsageLine), std::string::npos);
  EXPECT_EQ(result.err, "");
}

}  // namespace
