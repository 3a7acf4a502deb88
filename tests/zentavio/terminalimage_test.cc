// The screen shown in the terminal: what the terminal gets decodes to exactly
// the screen image's pixels; the protocol is the one the terminal's answers
// name; a terminal with no images hears once where the graphs are; none
// stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty.h"
#include "support/run.h"
#include "support/screenimage.h"
#include "support/sixel.h"
#include "support/termgrid.h"

namespace {

const char kData[] = "IMAGE\r\nX\r\n40 90 5 1 6 1 40 90 5 0.5\r\n42 50 62 47 55 58 44\r\n";
// The listing's last line: the drawing is done.
const char kLastListed[] = "  7 6.200E+1";

class TerminalImageTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir();
    testsupport::WriteFile(dir_ + "/I.DAT", kData);
  }

  testsupport::PtyOptions Options(std::vector<std::string> env) {
    testsupport::PtyOptions options;
    options.dir = dir_;
    options.drop = {"LC_", "LANG", "DISPLAY", "WAYLAND_DISPLAY"};
    options.env = {"LC_ALL=C.UTF-8", "TERM=xterm"};
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.quiet = std::chrono::milliseconds(200);
    return options;
  }

  // Every pixel of `sixel`, one screen pixel being `scale` by `scale`, is that
  // of the screen image the run left.
  void ExpectScreenImage(std::string_view sixel, int scale) {
    testsupport::ScreenImage png = testsupport::ReadScreenImage(dir_ + "/s.png");
    ASSERT_TRUE(png.ok);
    ASSERT_FALSE(png.pixels.empty());
    testsupport::DecodedSixel d = testsupport::DecodeSixel(sixel);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, testsupport::kImageWidth * scale);
    ASSERT_EQ(d.height, testsupport::kImageHeight * scale);
    EXPECT_LE(d.worstError, 2);
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (d.indices[y * d.width + x] != png.At(x / scale, y / scale)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }

  std::string dir_;
};

TEST_F(TerminalImageTest, ForcedSixelIsTheScreenImage) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    testsupport::RunOptions options;
    options.dir = dir_;
    options.env = {{"ZENTAVIO_DISPLAY", "terminal"},
                   {"ZENTAVIO_SCREEN", "s.png"},
                   {"ZENTAVIO_SCALE", std::to_string(scale)}};
    testsupport::RunResult r = testsupport::Run({ZENTAVIO_BIN, "I.DAT"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectScreenImage(testsupport::LastSixel(r.out), scale);
  }
}

// As for the window: one warning, and the terminal's own choice (here 1, its
// size unknown).
TEST_F(TerminalImageTest, ABadScaleIsWarnedAboutAndNotUsed) {
  for (const char* scale : {"abc", "17", "0", "-1", "3x"}) {
    SCOPED_TRACE(scale);
    testsupport::RunOptions options;
    options.dir = dir_;
    options.env = {
        {"ZENTAVIO_DISPLAY", "terminal"}, {"ZENTAVIO_SCREEN", "s.png"}, {"ZENTAVIO_SCALE", scale}};
    testsupport::RunResult r = testsupport::Run({ZENTAVIO_BIN, "I.DAT"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string("zentavio: warning: ZENTAVIO_SCALE=") + scale +
                         " is not a whole number from 1 to 16; the default is used\n");
    ExpectScreenImage(testsupport::LastSixel(r.out), 1);
  }
}

TEST_F(TerminalImageTest, NoneIsHeadlessAsEver) {
  testsupport::RunOptions options;
  options.dir = dir_;
  testsupport::RunResult none = testsupport::Run({ZENTAVIO_BIN, "I.DAT"}, options);
  options.env = {{"ZENTAVIO_DISPLAY", ""}};  // automatic, but redirected and no display
  testsupport::RunResult automatic = testsupport::Run({ZENTAVIO_BIN, "I.DAT"}, options);
  ASSERT_EQ(none.status, 0);
  EXPECT_EQ(none.out.find("\x1bP"), std::string::npos);
  EXPECT_EQ(automatic.out, none.out);
  EXPECT_EQ(automatic.err, none.err);
}

struct Answer {
  const char* name;
  const char* bytes;       // what the terminal answers
  const char* imageStart;  // what the image starts with, or "" for none
  const char* sixelBytes;  // the answer of a sixel terminal to its own questions
};

class TerminalAnswerTest : public TerminalImageTest, public testing::WithParamInterface<Answer> {};

TEST_P(TerminalAnswerTest, ShowsWhatTheTerminalCan) {
  testsupport::PtyRun run({ZENTAVIO_BIN, "I.DAT"},
                          Options({"ZENTAVIO_DISPLAY=", "ZENTAVIO_SCREEN=s.png"}));
  ASSERT_TRUE(run.WaitFor("\x1b[c")) << run.Output();
  run.Type(GetParam().bytes);
  if (*GetParam().sixelBytes) {
    ASSERT_TRUE(run.WaitFor("\x1b[?2;1S\x1b[c")) << run.Output();
    run.Type(GetParam().sixelBytes);
  }
  ASSERT_TRUE(run.WaitFor(kLastListed)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  std::string shown = run.Output();
  run.Type("x");
  ASSERT_EQ(run.Wait(), 0);
  std::string start = GetParam().imageStart;
  EXPECT_EQ(shown.find("\x1b[?2;1S") != std::string::npos, *GetParam().sixelBytes != '\0')
      << "a question the terminal does not know";
  testsupport::TerminalGrid grid;
  grid.Feed(shown);
  std::string bottom = grid.Row(testsupport::TerminalGrid::kRows - 1);
  if (start.empty()) {
    EXPECT_EQ(shown.find("\x1b"
                         "7\x1b[H"),
              std::string::npos);
    EXPECT_EQ(bottom, std::string(22, ' ') + "no window/image: the graphs go to ZENTAVIO_SCREEN");
    return;
  }
  EXPECT_EQ(bottom, "");
  size_t at = shown.rfind(
      "\x1b"
      "7\x1b[H");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(shown.compare(at + 5, start.size(), start), 0) << shown.substr(at, 40);
  if (start == "\x1bP") ExpectScreenImage(testsupport::LastSixel(shown), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalAnswerTest,
    testing::Values(Answer{"sixel", "\x1b[?63;1;2;4;6;9;15;22c", "\x1bP",
                           "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c"},
                    Answer{"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", "\x1b_Ga=T,f=100", ""},
                    Answer{"text_only", "\x1b[?62;1;6c", "", ""}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(TerminalImageTest, SilentTerminalDoesNotHang) {
  testsupport::PtyRun run({ZENTAVIO_BIN, "I.DAT"}, Options({"ZENTAVIO_DISPLAY="}));
  ASSERT_TRUE(run.WaitFor("\x1b[c")) << run.Output();
  // No answer: the run goes on to its key loop by itself.
  ASSERT_TRUE(run.WaitFor("ZENTAVIO_SCREEN=FILE.png saves graphs")) << run.Output();
  ASSERT_TRUE(run.WaitFor(kLastListed)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("x");
  EXPECT_EQ(run.Wait(), 0);
}

// Over a slow link the answers come after the wait, here while the run waits
// for a key: they are no keys, and the key loop goes on.
TEST_F(TerminalImageTest, LateAnswersAreNoKeys) {
  testsupport::PtyRun run({ZENTAVIO_BIN, "I.DAT"},
                          Options({"ZENTAVIO_DISPLAY=", "ZENTAVIO_PRINTER=p.prn"}));
  ASSERT_TRUE(run.WaitFor("\x1b[c")) << run.Output();
  ASSERT_TRUE(run.WaitFor(kLastListed)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  for (const char* answer : {"\x1b[4;480;640t\x1b[?63;1;2;4;6;9;15;22c", "\x1b[?2;0;1000;1000S",
                             "\x1b_Gi=31;OK\x1b\\"}) {
    SCOPED_TRACE(answer);
    run.Type(answer);
    ASSERT_TRUE(run.WaitingForKey()) << "taken for a key";
  }
  run.Type("L");
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/p.prn"), "\n\n");
  run.Type("x");
  EXPECT_EQ(run.Wait(), 0);
}

}  // namespace
