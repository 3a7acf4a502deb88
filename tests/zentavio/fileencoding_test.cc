// Data files saved as UTF-8 or UTF-16: their titles become Shift-JIS and
// draw the screen the Shift-JIS file draws; the numbers read as ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "support/run.h"
#include "support/screenimage.h"
#include "support/sjis.h"
#include "support/console_capture.h"
#include "zentavio/loader.h"

namespace {

using testsupport::Sjis;

const std::string kGeta = "\x81\xac";
const std::string kPrompt = Sjis("     確認 したら、何かタイプせよ ");

std::string Convert(const std::string& utf8, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no converter");
  std::string in(utf8), out(in.size() * 4 + 8, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("cannot convert");
  out.resize(out.size() - ol);
  return out;
}

std::string Utf16Le(const std::string& utf8) {
  return "\xFF\xFE" + Convert(utf8, "UTF-16LE");
}
std::string Utf16Be(const std::string& utf8) {
  return "\xFE\xFF" + Convert(utf8, "UTF-16BE");
}

// Titles with kanji, kana and half-width kana; numbers with points and
// comments that hold characters of their own.
const std::string kText =
    "' 体重の分布 ｱｲｳ テスト\r\n"
    "' 体重 [kg]\r\n"
    "40, 90, 5,1, 6,1' ヒストグラムの hmin, hmax\r\n"
    "40, 90, 5,  0.5 ' 確率グラフ紙の min, max\r\n"
    "42.5, 50 62 ' 値 77\r\n"
    "55.25\r\n";
const std::string kMainTitle = Sjis("体重の分布 ｱｲｳ テスト");
const std::string kXTitle = Sjis("体重 [kg]");
const std::vector<double> kValues = {42.5, 50, 62, 55.25};

std::string Title(const std::array<char, zentavio::kTitleSize>& title) {
  return std::string(platform::TextView(title));
}

class FileEncodingTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ZENTAVIO_BEEP", "off", 1);
    unsetenv("ZENTAVIO_FILE_ENCODING");
    platform::UseFakeKeys("", "");
    zentavio::ResetLoader();
    dir_ = testsupport::TempDir();
  }
  void TearDown() override {
    zentavio::ResetLoader();
    unsetenv("ZENTAVIO_FILE_ENCODING");
  }

  // Loads these bytes as a file; the console is caught.
  zentavio::DataSet Load(const std::string& bytes, std::string* console = nullptr) {
    const std::string path = dir_ + "/f" + std::to_string(files_++) + ".dat";
    testsupport::WriteFile(path, bytes);
    zentavio::DataSet data;
    testsupport::ConsoleCapture capture;
    EXPECT_TRUE(zentavio::LoadDataFile(path, data));
    if (console) *console = capture.Text();
    return data;
  }

  static std::vector<double> Values(const zentavio::DataSet& data) {
    std::vector<double> values;
    for (int i = 0; i <= data.lastIndex; ++i) values.push_back(data.values[i].ToDouble());
    return values;
  }

  std::string dir_;
  int files_ = 0;
};

TEST_F(FileEncodingTest, EveryEncodingGivesTheShiftJisTitlesAndTheSameNumbers) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Shift-JIS", Sjis(kText)},
      {"UTF-8", kText},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + kText},
      {"UTF-16LE with a mark", Utf16Le(kText)},
      {"UTF-16BE with a mark", Utf16Be(kText)},
  };
  std::string sjisConsole;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string console;
    const zentavio::DataSet data = Load(c.bytes, &console);
    EXPECT_EQ(Title(data.mainTitle).substr(0, kMainTitle.size() + 2), kMainTitle + "  ");
    EXPECT_EQ(Title(data.xTitle), kXTitle);
    EXPECT_EQ(Values(data), kValues);
    EXPECT_EQ(data.minPercent.ToDouble(), 0.5);
    if (sjisConsole.empty()) sjisConsole = console;
    EXPECT_EQ(console, sjisConsole);
  }
  EXPECT_EQ(sjisConsole.find(kPrompt), std::string::npos) << sjisConsole;
}

TEST_F(FileEncodingTest, HowAFileWithoutAMarkIsTold) {
  const std::string params = "40 90 5 1 6 1 40 90 5 0.5\r\n42 50 62\r\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* setting;
    std::string mainTitle;  // before the file name
    std::string xTitle;
  } cases[] = {
      {"ASCII titles, UTF-8 in a comment", "' Weight\r\n' kg\r\n' 体重\r\n" + params, nullptr,
       "Weight", "kg"},
      {"the second line alone tells", "' Weight\r\n' 体重\r\n" + params, nullptr, "Weight",
       Sjis("体重")},
      {"Shift-JIS that is not UTF-8", Sjis("' 体重\r\n' 分布\r\n") + params, nullptr, Sjis("体重"),
       Sjis("分布")},
      {"sjis: the bytes as they stand", "' 体重\r\n' kg\r\n" + params, "sjis", "体重", "kg"},
      {"sjis: a mark stays in the title",
       "\xEF\xBB\xBF"
       "' A\r\n' B\r\n" +
           params,
       "sjis", "\xEF\xBB\xBF' A", "B"},
      // 91h is no UTF-8, CCh 8Fh is U+030F, which code page 932 lacks.
      {"utf8: Shift-JIS bytes become geta marks", Sjis("' 体重\r\n' kg\r\n") + params, "utf8",
       kGeta + kGeta + "d", "kg"},
      {"auto as written", "' 体重\r\n' kg\r\n" + params, "auto", Sjis("体重"), "kg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setting)
      setenv("ZENTAVIO_FILE_ENCODING", c.setting, 1);
    else
      unsetenv("ZENTAVIO_FILE_ENCODING");
    const zentavio::DataSet data = Load(c.bytes);
    EXPECT_EQ(Title(data.mainTitle).substr(0, c.mainTitle.size() + 2), c.mainTitle + "  ");
    EXPECT_EQ(Title(data.xTitle), c.xTitle);
    EXPECT_EQ(Values(data), (std::vector<double>{42, 50, 62}));
  }
}

TEST_F(FileEncodingTest, TitlesAreCutAfterTheConversion) {
  const std::string params = "40 90 5 1 6 1 40 90 5 0.5\r\n42 50 62\r\n";
  std::string kanji40, kana100;
  for (int i = 0; i < 40; ++i) kanji40 += "重";
  for (int i = 0; i < 100; ++i) kana100 += "ｱ";
  std::string sjisKanji33, sjisKana66;
  for (int i = 0; i < 33; ++i) sjisKanji33 += Sjis("重");
  for (int i = 0; i < 66; ++i) sjisKana66 += Sjis("ｱ");

  // 120 bytes of UTF-8 are 80 of Shift-JIS, cut to 66; the mark at the end
  // of the line is cut off, so nothing is missing from the title.
  zentavio::DataSet data = Load(kanji40 + "😀\r\n" + kana100 + "\r\n" + params);
  EXPECT_EQ(Title(data.xTitle), sjisKana66);
  EXPECT_EQ(Title(data.mainTitle).substr(0, 66), sjisKanji33 + "");
  EXPECT_EQ(Values(data), (std::vector<double>{42, 50, 62}));

  // A line longer than what is read of it, cut inside a character, still
  // counts as UTF-8.
  data = Load("a" + kana100 + "\r\nX\r\n" + params);
  EXPECT_EQ(Title(data.mainTitle).substr(0, 66), "a" + sjisKana66.substr(0, 65));

  // A mark in the kept part stands for its character.
  data = Load("' 体重😀\r\n' X\r\n" + params);
  EXPECT_EQ(Title(data.mainTitle).substr(0, 8), Sjis("体重") + kGeta + "  ");
}

TEST_F(FileEncodingTest, Utf16NumbersAndEndMarks) {
  // Read as bytes, the zero bytes of UTF-16 would split every number.
  std::string console;
  zentavio::DataSet data =
      Load(Utf16Le("t\r\nx\r\n40 90 5 1 6 1 40 90 5 0.5\r\n41.75 50\x1a 60\r\n"), &console);
  EXPECT_EQ(Values(data), (std::vector<double>{41.75, 50}));
  EXPECT_NE(console.find(Sjis("  データ数が足りない")), std::string::npos);

  // The last number ends at the end of the units: "eof 2".
  data = Load(Utf16Be("t\nx\n40 90 5 1 6 1 40 90 5 0.5 42 50 62"), &console);
  EXPECT_EQ(Values(data), (std::vector<double>{42, 50, 62}));
  EXPECT_EQ(console.substr(console.size() - 26), "eof 2 !! data=  6.200E+1  ");

  // A lone surrogate and an odd last byte are marks in a title and
  // separators among the numbers.
  std::string broken = "\xFF\xFE" + Convert("t", "UTF-16LE") + std::string("\x00\xD8", 2) +
                       Convert("\nx\n40 90 5 1 6 1 40 90 5 0.5 42 50 62 ", "UTF-16LE") + "7";
  data = Load(broken);
  EXPECT_EQ(Title(data.mainTitle).substr(0, 5), "t" + kGeta + "  ");
  EXPECT_EQ(Values(data), (std::vector<double>{42, 50, 62}));
}

// Whole runs: the same titles in every encoding give the same console bytes
// and the same screen (each file named data.dat, with the same stamp).
struct Outcome {
  testsupport::RunResult run;
  testsupport::ScreenImage screen;
};

Outcome RunOn(const std::string& bytes, std::vector<std::pair<std::string, std::string>> env = {}) {
  const std::string dir = testsupport::TempDir();
  const std::string path = dir + "/data.dat";
  testsupport::WriteFile(path, bytes);
  timespec times[2] = {{1709647620, 0}, {1709647620, 0}};  // 2024-03-05 14:07 UTC
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  testsupport::RunOptions options;
  options.dir = dir;
  options.timeoutSeconds = 30;
  options.env = {{"TZ", "UTC"}, {"ZENTAVIO_SCREEN", dir + "/screen.png"}};
  for (auto& kv : env) options.env.push_back(kv);
  Outcome o{testsupport::Run({ZENTAVIO_BIN, "data.dat"}, options), {}};
  o.screen = testsupport::ReadScreenImage(dir + "/screen.png");
  return o;
}

TEST(FileEncodingRunTest, SameScreenAndConsoleInEveryEncoding) {
  const Outcome sjis = RunOn(Sjis(kText));
  ASSERT_EQ(sjis.run.status, 0) << sjis.run.err;
  ASSERT_EQ(sjis.screen.pixels.size(), 640u * 480u);
  EXPECT_EQ(sjis.run.err, "");
  EXPECT_NE(sjis.run.out.find(kMainTitle + "  data.dat  '24/03/05 14:07"), std::string::npos);
  EXPECT_EQ(sjis.run.out.find(kPrompt), std::string::npos) << "no message";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8", kText},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + kText},
      {"UTF-16LE with a mark", Utf16Le(kText)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunOn(c.bytes);
    EXPECT_EQ(o.run.status, 0);
    EXPECT_EQ(o.run.err, "");
    EXPECT_EQ(o.run.out, sjis.run.out);
    EXPECT_TRUE(o.screen.pixels == sjis.screen.pixels) << "the screens differ";
  }
}

TEST(FileEncodingRunTest, SjisSettingReadsUtf8AsBefore) {
  const Outcome o = RunOn("\xEF\xBB\xBF" + kText, {{"ZENTAVIO_FILE_ENCODING", "sjis"}});
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.run.err, "");
  // The UTF-8 bytes themselves are the title, some of them no character of
  // the screen's fonts; the numbers read as ever.
  EXPECT_NE(o.run.out.find("\xEF\xBB\xBF' " + std::string("体重の分布")), std::string::npos);
  EXPECT_NE(o.run.out.find(" error Kanji code "), std::string::npos);
  EXPECT_NE(o.run.out.find("data=  5.525E+1  eof 1 !! "), std::string::npos);
  EXPECT_EQ(o.run.out.find(kMainTitle), std::string::npos);
}

TEST(FileEncodingRunTest, CharacterOutsideCodePage932) {
  const Outcome o = RunOn("' 体重😀と한\r\n' kg\r\n40 90 5 1 6 1 40 90 5 0.5\r\n42 50 62\r\n");
  EXPECT_EQ(o.run.status, 0);
  EXPECT_NE(o.run.out.find(Sjis("体重") + kGeta + Sjis("と") + kGeta + "  data.dat"),
            std::string::npos);
  EXPECT_EQ(o.run.err,
            "zentavio: warning: data.dat: line 1: U+1F600 and 1 more have no Shift-JIS form, "
            "shown as " +
                kGeta + "\n");

  const Outcome second = RunOn("' A\r\n' kg😀\r\n40 90 5 1 6 1 40 90 5 0.5\r\n42 50 62\r\n");
  EXPECT_EQ(second.run.err,
            "zentavio: warning: data.dat: line 2: U+1F600 has no Shift-JIS form, shown as " +
                kGeta + "\n");
}

// UTF-16 saved without its mark reads as digits between zero bytes: the
// file is told for what it is, and nothing is drawn from it.
TEST(FileEncodingRunTest, Utf16WithoutItsMarkIsToldNotDrawn) {
  const std::string mark16le = "\xFF\xFE", mark16be = "\xFE\xFF";
  for (const std::string& bytes :
       {Utf16Le(kText).substr(mark16le.size()), Utf16Be(kText).substr(mark16be.size())}) {
    const Outcome o = RunOn(bytes);
    EXPECT_EQ(o.run.status, 1);
    EXPECT_EQ(o.run.err,
              "zentavio: data.dat: looks like UTF-16 without its byte-order mark (zero bytes "
              "between the title's characters): save it as UTF-16 with the mark, UTF-8 or "
              "Shift-JIS\n");
    EXPECT_FALSE(o.screen.ok) << "no screen was drawn";
    EXPECT_NE(o.run.out.find("How To Use"), std::string::npos) << "the usage text follows";
  }
}

TEST(FileEncodingRunTest, UnknownSettingIsToldAndAutoUsed) {
  const Outcome o = RunOn(kText, {{"ZENTAVIO_FILE_ENCODING", "latin1"}});
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(
      o.run.err,
      "zentavio: warning: ZENTAVIO_FILE_ENCODING=latin1 is not auto, sjis or utf8; auto is used\n");
  EXPECT_NE(o.run.out.find(kMainTitle + "  data.dat"), std::string::npos);
}

}  // namespace
