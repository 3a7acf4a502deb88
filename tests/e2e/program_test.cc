// Whole runs of zentavio with the standard output redirected: the title line,
// the usage text, the loader's output and the exit statuses, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"
#include "support/sjis.h"

namespace {

using testsupport::RunOptions;
using testsupport::Sjis;

// Each test starts the installed binaries through testsupport::Run with redirected output and
// compares it with text built by the helpers here. Those helpers supply the title line, the usage
// text, the prompt and the loader's echoes, turned into Shift-JIS where they hold Japanese. A run
// that cannot load its file is expected to print title, message and usage and end with status 1.
// For a file that loads, the output is compared as far as the loader's part, since the drawing's
// output comes after it.
const char kLine[] = "\r\n";

std::string TitleLine() {
  return Sjis("Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)") + kLine;
}

// The lines are converted one at a time and the line end added afterwards. The six sample lines in
// the middle have to agree with SampleFileText().
std::string Usage() {
  const char* lines[] = {
      " Zentavio  ヒストグラムと確率グラフ紙を描く",
      "           完全では無いが 1000 データ扱える",
      "  How To Use : Zentavio DataFileName",
      "  Data File Format 例",
      "  ' main title     ",
      "  ' X-title        ",
      "  40, 90, 5,1, 6,1' ヒストグラムの hmin, hmax, hdiv,hgdiv, hn_max,hndiv",
      "  40, 90, 5,  0.5 ' 確率グラフ紙の min, max, div, minPercent",
      "  42,50 62        ' data は , か空白で区切る",
      "",
      "  hmin  :ヒストグラムの横軸の目盛り最少値",
      "  hmax  :  横軸の目盛り最大値",
      "  hdiv  :  横軸の目盛り分割単位",
      "  hgdiv :  横軸の図分割単位",
      "  hn_max:  縦軸最大値",
      "  hndiv :  縦軸の分割単位",
      "  minPercent: 確率グラフ紙の縦軸の最少目盛り",
      "",
      "  HardCopy(ESC/P) をとるには、ビープ音の後、'H' をタイプする",
      "  終了するには何かタイプする",
      "",
  };
  std::string text;
  for (const char* line : lines) {
    text += Sjis(line);
    text += kLine;
  }
  return text;
}

// No line end follows the prompt: what the program writes next continues on the same line.
std::string Prompt() {
  return Sjis("     確認 したら、何かタイプせよ ");
}

// The third line stops after its opening quote, so a caller can finish it with the Japanese
// comment or with a bare line end.
const std::string kSampleLines =
    "  ' main title     \r\n"
    "  ' X-title        \r\n"
    "  40, 90, 5,1, 6,1' ";

// Byte for byte the sample shown in the usage text, in Shift-JIS; UsageSampleLoads holds the
// bundled example to it.
std::string SampleFileText() {
  return kSampleLines + Sjis("ヒストグラムの hmin, hmax, hdiv,hgdiv, hn_max,hndiv\r\n") +
         Sjis("  40, 90, 5,  0.5 ' 確率グラフ紙の min, max, div, minPercent\r\n") +
         Sjis("  42,50 62        ' data は , か空白で区切る\r\n");
}

const std::string kEchoes = "data=  4.200E+1  data=  5.000E+1  data=  6.200E+1  ";
// The scanner meets the end while reading the last number, before its echo.
const std::string kEchoesEof2 = "data=  4.200E+1  data=  5.000E+1  eof 2 !! data=  6.200E+1  ";

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
};

// A first argument of h wins over whatever follows: X.DAT does not exist in the directory, yet no
// open error is expected.
TEST(ProgramTest, UsageText) {
  const UsageCase cases[] = {
      {"no argument", {}},    {"h", {"h"}}, {"H", {"H"}}, {"h with more arguments", {"h", "X.DAT"}},
      {"--help", {"--help"}},
  };
  const std::string dir = testsupport::TempDir();
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {ZENTAVIO_BIN};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    RunOptions options;
    options.dir = dir;
    auto result = testsupport::Run(argv, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, TitleLine() + Usage());
    EXPECT_EQ(result.err, "");
  }
}

TEST(ProgramTest, VersionOfEveryProgram) {
  // The first element is spelled std::pair so that the list's element type can be deduced; the
  // second converts to it.
  for (const auto& [program, name] :
       {std::pair{ZENTAVIO_BIN, "zentavio"}, {ZENTAGEN_BIN, "zentagen"}}) {
    auto result = testsupport::Run({program, "--version"});
    EXPECT_EQ(result.status, 0) << name;
    // Nothing but name and version is printed, without the title line and with a plain line feed.
    // Both programs share one version.
    EXPECT_EQ(result.out, std::string(name) + " " ZENTAVIO_VERSION "\n");
    EXPECT_EQ(result.err, "");
  }
  auto help = testsupport::Run({ZENTAGEN_BIN, "--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 is a prefix test; the rest of the help text is left open.
  EXPECT_EQ(help.out.rfind("usage: zentagen N\n", 0), 0u) << help.out;
}

TEST(ProgramTest, FilesThatDoNotLoad) {
  const std::string dir = testsupport::TempDir();
  // This file ends after its two title lines, before any number.
  testsupport::WriteFile(dir + "/TITLES.DAT", "T\r\nX\r\n");
  // The last token has two points, so it is no number; the message must quote it as written.
  testsupport::WriteFile(dir + "/BAD.DAT", "T\r\nX\r\n1 2 3 4 5 1..5\r\n");
  // "HELP" is taken as a file name, unlike "h" and "--help". A malformed value also asks for a
  // key, and the empty input answers that prompt.
  struct {
    const char* argument;
    std::string shown;
  } cases[] = {
      {"HELP", Sjis("  オープン出来ない:HELP\r\n")},
      {"X.DAT", Sjis("  オープン出来ない:X.DAT\r\n")},
      {"TITLES.DAT", "eof 1 !! "},
      {"BAD.DAT", "\r\n" + Sjis("  データ形式に誤りがある:1..5\r\n") + Prompt()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    RunOptions options;
    options.dir = dir;
    auto result = testsupport::Run({ZENTAVIO_BIN, c.argument}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, TitleLine() + c.shown + Usage());
    EXPECT_EQ(result.err, "");
  }
}

TEST(ProgramTest, UsageSampleLoads) {
  const std::string dir = testsupport::TempDir();
  std::string sample = SampleFileText();
  testsupport::WriteFile(dir + "/OWN.DAT", sample);
  // Dropping two bytes removes just the final CR LF.
  testsupport::WriteFile(dir + "/NOEND.DAT", sample.substr(0, sample.size() - 2));
  // Here the file ends right after the digits of 62, so the end is met before that value is
  // echoed. Blanks replace the commas on the second number line, which must load the same way.
  testsupport::WriteFile(dir + "/NUMEND.DAT", kSampleLines + "\r\n40 90 5 0.5\r\n42,50 62");
  const std::string bundled = std::string(ZENTAVIO_SOURCE_DIR) + "/examples/usage.dat";
  EXPECT_EQ(testsupport::ReadFile(bundled), sample) << "the bundled sample is the usage text's";
  struct {
    std::string argument;
    std::string echoes;
  } cases[] = {
      {bundled, kEchoes + "eof 1 !! "},
      {"OWN.DAT", kEchoes + "eof 1 !! "},
      // Without its last line end the file ends inside the comment.
      {"NOEND.DAT", kEchoes + "eof 1 !! "},
      {"NUMEND.DAT", kEchoesEof2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    RunOptions options;
    options.dir = dir;
    auto result = testsupport::Run({ZENTAVIO_BIN, c.argument}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    // The drawing's own output follows the loader's.
    EXPECT_EQ(result.out.substr(0, TitleLine().size() + c.echoes.size()), TitleLine() + c.echoes);
  }
}

TEST(ProgramTest, ScriptedKeysAcknowledgeMessages) {
  const std::string dir = testsupport::TempDir();
  // A minPercent of 3 draws the first message. The 0x1A byte must count as the end of the data,
  // not as a malformed value, and having no values draws the second message.
  testsupport::WriteFile(dir + "/PCT.DAT", "T\r\nX\r\n40 90 5 1 6 1 40 90 5 3\r\n\x1a");
  // The end of the input acknowledges as a key would, and so does a key.
  for (const char* input : {"", "x", "\r\r\r"}) {
    SCOPED_TRACE(input);
    RunOptions options;
    options.dir = dir;
    options.input = input;
    auto result = testsupport::Run({ZENTAVIO_BIN, "PCT.DAT"}, options);
    EXPECT_EQ(result.status, 0);
    std::string want = TitleLine() + "\r\n" + Sjis("最少確率が大きすぎる") + "\r\n" + Prompt() +
                       "eof 1 !! " + "\r\n" + Sjis("  データ数が足りない") + "\r\n" + Prompt();
    EXPECT_EQ(result.out.substr(0, want.size()), want);
  }
}

TEST(ProgramTest, FileNamesInTheLocalesCharacterSet) {
  // None of the named files is created, so the open error shows how the name is converted for the
  // console.
  const std::string dir = testsupport::TempDir();
  struct {
    const char* locale;
    std::string argument;
    std::string shown;
  } cases[] = {
      {"C.UTF-8", "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf.DAT", Sjis("データ.DAT")},  // データ
      {"C.UTF-8", "caf\xc3\xa9\xf0\x9f\x98\x80.DAT", "caf??.DAT"},  // no Shift-JIS form
      {"C.UTF-8", "bad\xff\xe3\x83.DAT", "bad???.DAT"},  // broken UTF-8: a ? for each byte
      {"C",
       "\x83"
       "f.DAT",
       "\x83"
       "f.DAT"},  // bytes as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    RunOptions options;
    options.dir = dir;
    options.env = {{"LC_ALL", c.locale}};
    auto result = testsupport::Run({ZENTAVIO_BIN, c.argument}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, TitleLine() + Sjis("  オープン出来ない:") + c.shown + "\r\n" + Usage());
  }
}

// The name is 94 characters long and is the sole file in the directory, so a shortened name would
// fail to open.
TEST(ProgramTest, NamedFileOpensByItsWholeName) {
  const std::string dir = testsupport::TempDir();
  const std::string name = std::string(90, 'N') + ".DAT";
  testsupport::WriteFile(dir + "/" + name, SampleFileText());
  RunOptions options;
  options.dir = dir;
  auto result = testsupport::Run({ZENTAVIO_BIN, name}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.substr(0, TitleLine().size() + kEchoes.size()), TitleLine() + kEchoes);
}

TEST(ProgramTest, EncodingSetting) {
  const std::string dir = testsupport::TempDir();
  const std::string title = "Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)\r\n";
  struct {
    const char* setting;
    std::string first;
  } cases[] = {
      {"utf8", title}, {"sjis", TitleLine()}, {"auto", TitleLine()},  // redirected: Shift-JIS
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    RunOptions options;
    options.dir = dir;
    // The locale is UTF-8 in every case, so "auto" shows that redirected output, not the locale,
    // decides for Shift-JIS.
    options.env = {{"ZENTAVIO_ENCODING", c.setting}, {"LC_ALL", "C.UTF-8"}};
    auto result = testsupport::Run({ZENTAVIO_BIN}, options);
    EXPECT_EQ(result.status, 0);
    // The title line alone is compared; the usage text follows it because no file is named.
    EXPECT_EQ(result.out.substr(0, c.first.size()), c.first);
  }
}

}  // namespace
