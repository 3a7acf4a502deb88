// The screen shown in the terminal: what the terminal gets decodes to exactly
// the screen image's pixels; the protocol is the one the terminal's answers
// name; a terminal with no images hears once where the graphs are; none
// stays as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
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
// The end of an image: the cursor back where it was.
const char kImageEnd[] =
    "\x1b\\\x1b"
    "8";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// The width of the PNG in the last kitty image of `bytes`, 0 when there is none.
unsigned LastKittyWidth(const std::string& bytes) {
  size_t at = bytes.rfind("\x1b_Ga=T");
  if (at == std::string::npos) return 0;
  const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string png;
  unsigned v = 0;
  int bits = 0;
  // The first chunk's payload holds the PNG's header.
  size_t from = bytes.find(';', at) + 1, to = bytes.find("\x1b\\", at);
  for (size_t i = from; i < to && png.size() < 24; ++i) {
    const char* d = std::strchr(digits, bytes[i]);
    if (!d || !*d) continue;
    v = v << 6 | static_cast<unsigned>(d - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      png += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  if (png.size() < 24) return 0;
  unsigned width = 0;
  for (int i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(png[i]);
  return width;
}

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
  std::string start = GetParam().imageStart;
  // With an image, the console's text is the image's: the terminal's own
  // would stand beside it where its cells are larger than the screen's.
  ASSERT_TRUE(run.WaitFor(start.empty() ? kLastListed
                                        : "\x1b\\\x1b"
                                          "8"))
      << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  std::string shown = run.Output();
  run.Type("x");
  ASSERT_EQ(run.Wait(), 0);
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
  for (int r = 0; r < testsupport::TerminalGrid::kRows; ++r) EXPECT_EQ(grid.Row(r), "") << r;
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
                    // mlterm: cells of 10 x 20, so that 80 x 30 of them are
                    // larger than the image.
                    Answer{"cells_larger_than_the_image",
                           "\x1b[4;600;800t\x1b[?63;1;2;4;6;9;15;22c", "\x1bP",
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

// A terminal that shows text only, and one that shows sixel images.
struct StopCase {
  const char* name;
  const char* answer;
  const char* sixelAnswer;
};

class StopTest : public TerminalImageTest, public testing::WithParamInterface<StopCase> {};

// Under a job-control shell, Ctrl-Z gives the shell its screen and cursor;
// fg brings the graphs back as they were.
TEST_P(StopTest, CtrlZLeavesTheGraphsAndFgDrawsThemAgain) {
  const StopCase& c = GetParam();
  const bool image = *c.sixelAnswer != '\0';
  testsupport::PtyRun run(
      {"/bin/sh", "-c",
       "set -m; \"$Z\" I.DAT; echo stopped=$?; read line; "
       "fg %1 >/dev/null; echo status=$?"},
      Options({"Z=" ZENTAVIO_BIN, "ZENTAVIO_DISPLAY=", "ZENTAVIO_SCREEN=s.png"}));
  ASSERT_TRUE(run.WaitFor("\x1b[c")) << run.Output();
  run.Type(c.answer);
  if (image) {
    ASSERT_TRUE(run.WaitFor("\x1b[?2;1S\x1b[c")) << run.Output();
    run.Type(c.sixelAnswer);
  }
  ASSERT_TRUE(run.WaitFor(image ? kImageEnd : kLastListed)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.WaitFor("stopped=" + std::to_string(128 + SIGTSTP))) << run.Output();
  {
    testsupport::TerminalGrid stopped;
    stopped.Feed(run.Output());
    EXPECT_FALSE(stopped.OnAlternate()) << "the shell's prompt over the graphs";
    EXPECT_TRUE(stopped.CursorShown());
  }
  const size_t atStop = run.Output().size();
  run.Type("\n");  // the shell's read, then fg
  ASSERT_TRUE(run.WaitFor(image ? kImageEnd : kLastListed, 2)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  testsupport::TerminalGrid back;
  back.Feed(run.Output());
  EXPECT_TRUE(back.OnAlternate());
  EXPECT_FALSE(back.CursorShown());
  const std::string afterFg = run.Output().substr(atStop);
  if (image) {
    for (int r = 0; r < testsupport::TerminalGrid::kRows; ++r) EXPECT_EQ(back.Row(r), "") << r;
  } else {
    EXPECT_EQ(back.At(0, 0, 15), "ヒストグラム と");
    EXPECT_EQ(back.At(0, 20, 5), "IMAGE");
    EXPECT_EQ(back.Row(1), "  正規確率紙");
    EXPECT_EQ(back.Row(2), "  (確率グラフ紙)");
    EXPECT_EQ(back.Row(10), kLastListed);
    EXPECT_EQ(back.Row(testsupport::TerminalGrid::kRows - 1),
              std::string(22, ' ') + "no window/image: the graphs go to ZENTAVIO_SCREEN");
  }
  run.Type("x");
  EXPECT_TRUE(run.WaitFor("status=0")) << run.Output();
  EXPECT_EQ(run.Wait(), 0) << run.Output();
  if (image)
    ExpectScreenImage(testsupport::LastSixel(afterFg), 1);  // the screen image is there now
}

INSTANTIATE_TEST_SUITE_P(Terminals, StopTest,
                         testing::Values(StopCase{"text_only", "\x1b[?62;1;6c", ""},
                                         StopCase{"sixel", "\x1b[?63;1;2;4;6;9;15;22c",
                                                  "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c"}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                           return std::string(info.param.name);
                         });

// kitty keeps an image at the size it came: a smaller window gets it again
// at the scale that fits now, while the run waits for a key.
TEST_F(TerminalImageTest, ANewWindowSizeGetsTheImageAtItsScale) {
  testsupport::PtyOptions options = Options({"ZENTAVIO_DISPLAY="});
  options.size = {30, 80, 1400, 1100};  // twice the screen, with a row to spare
  testsupport::PtyRun run({ZENTAVIO_BIN, "I.DAT"}, options);
  ASSERT_TRUE(run.WaitFor("\x1b[c")) << run.Output();
  run.Type("\x1b_Gi=31;OK\x1b\\\x1b[?62;22c");
  ASSERT_TRUE(run.WaitFor(kImageEnd)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  EXPECT_EQ(LastKittyWidth(run.Output()), 1280u);
  const int images = Count(run.Output(), kImageEnd);
  run.Resize({30, 80, 700, 530});
  ASSERT_TRUE(run.WaitFor(kImageEnd, images + 1)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  EXPECT_EQ(LastKittyWidth(run.Output()), 640u);
  run.Type("x");
  EXPECT_EQ(run.Wait(), 0);
}

}  // namespace
