// The terminal's answers: sixel from the device attributes, kitty from its
// query's OK, the size in pixels; a terminal that never answers.
#include "platform/display/terminal/query.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// Checks the reading of a terminal's replies in two stages: first ReadTerminalAnswers on fixed
// byte strings, then AskTerminal over a pair of pipes that stand in for the terminal. The pipes
// let a test supply replies on one side and read the questions back from the other. Replies are
// written before AskTerminal runs, so no second thread or process is needed. The last two tests
// cover a terminal that says nothing and one that has gone away.
struct AnswerCase {
  const char* name;
  const char* bytes;
  bool attributes, sixel, kitty;
  int width, height;
  int sixelWidth = 0, sixelHeight = 0;
};

class ReadAnswersTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ReadAnswersTest, Reads) {
  const AnswerCase& c = GetParam();
  platform::TerminalAnswers a = platform::ReadTerminalAnswers(c.bytes);
  EXPECT_EQ(a.attributes, c.attributes);
  EXPECT_EQ(a.sixel, c.sixel);
  EXPECT_EQ(a.kitty, c.kitty);
  // The size reply names the height first: 4;480;640 is 640 wide and 480 high.
  EXPECT_EQ(a.widthPx, c.width);
  EXPECT_EQ(a.heightPx, c.height);
  EXPECT_EQ(a.sixelWidth, c.sixelWidth);
  EXPECT_EQ(a.sixelHeight, c.sixelHeight);
}

// Sixel is a parameter 4 after the class, matched as a whole number. Replies cut off before their
// final letter count for nothing, so 4;480;64 must not be taken as a width of 64. Key presses
// mixed in with the replies are passed over.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ReadAnswersTest,
    testing::Values(
        AnswerCase{"xterm_vt340", "\x1b[4;480;640t\x1b[?63;1;2;4;6;9;15;22c", true, true, false,
                   640, 480},
        AnswerCase{"sixel_geometry", "\x1b[?2;0;1000;1000S\x1b[?63;4c", true, true, false, 0, 0,
                   1000, 1000},
        // Status 3: the item failed; item 1 is the colour registers.
        AnswerCase{"geometry_refused", "\x1b[?2;3;0S\x1b[?1;0;256S\x1b[?63;4c", true, true, false,
                   0, 0},
        AnswerCase{"vt220_no_sixel", "\x1b[?62;1;2;6;9;15;22c", true, false, false, 0, 0},
        // The class 64 and a 14 are not the 4 of sixel.
        AnswerCase{"class_only", "\x1b[?64;14c", true, false, false, 0, 0},
        AnswerCase{"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;1200;1800t\x1b[?62;c", true, false, true,
                   1800, 1200},
        AnswerCase{"kitty_refuses", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c", true, false, false, 0,
                   0},
        AnswerCase{"keys_between", "ab\x1b[A\x1b[?62;4c", true, true, false, 0, 0},
        AnswerCase{"nothing_yet", "\x1b[4;480;64", false, false, false, 0, 0},
        AnswerCase{"cut_attributes", "\x1b[?62;4", false, false, false, 0, 0},
        AnswerCase{"not_numbers", "\x1b[?6x;4c\x1b[4;a;b t", false, false, false, 0, 0}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Index 0 is the read end of a pipe and index 1 the write end. toProgram_ carries the terminal's
// replies, toTerminal_ the program's questions.
class AskTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(toProgram_), 0);
    ASSERT_EQ(pipe(toTerminal_), 0);
  }
  void TearDown() override {
    for (int fd : {toProgram_[0], toProgram_[1], toTerminal_[0], toTerminal_[1]}) close(fd);
  }
  // Call this only after AskTerminal has written: with the write end open and the pipe empty, the
  // read would block for good.
  std::string Asked() {
    std::string out(256, '\0');
    ssize_t n = read(toTerminal_[0], out.data(), out.size());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }
  // With -1 the close in TearDown does nothing but fail, which covers a SetUp that stopped before
  // both pipes were made.
  int toProgram_[2] = {-1, -1}, toTerminal_[2] = {-1, -1};
};

struct AskCase {
  const char* name;
  const char* answers;  // to both rounds of questions, where there are two
  bool sixelAsked;
  bool sixel, kitty;
  int sixelWidth;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one from the fixture.
class AskTerminalCaseTest : public AskTerminalTest, public testing::WithParamInterface<AskCase> {};

// Only a sixel terminal is asked of sixel: kitty logs every question it does
// not know as an error.
TEST_P(AskTerminalCaseTest, AsksWhatTheTerminalKnows) {
  const AskCase& c = GetParam();
  std::string answers = c.answers;
  // The pipe buffers these few bytes, so the write returns although nobody is reading yet. For the
  // sixel case the replies to both rounds are already waiting here.
  ASSERT_EQ(write(toProgram_[1], answers.data(), answers.size()), ssize_t(answers.size()));
  platform::TerminalAnswers a = platform::AskTerminal(toProgram_[0], toTerminal_[1], 10000);
  EXPECT_TRUE(a.attributes);
  EXPECT_EQ(a.sixel, c.sixel);
  EXPECT_EQ(a.kitty, c.kitty);
  EXPECT_EQ(a.widthPx, 1280);
  EXPECT_EQ(a.heightPx, 960);
  EXPECT_EQ(a.sixelWidth, c.sixelWidth);
  // Compared whole, so a question too many fails as surely as one too few.
  EXPECT_EQ(Asked(), std::string(platform::kTerminalQuestions) +
                         (c.sixelAsked ? platform::kSixelQuestions : ""));
}

// A terminal with both protocols is not asked for its sixel limits, so its sixelWidth stays 0. In
// the sixel row a second attributes reply follows the geometry and closes the second round.
INSTANTIATE_TEST_SUITE_P(
    Terminals, AskTerminalCaseTest,
    testing::Values(AskCase{"sixel",
                            "\x1b[4;960;1280t\x1b[?63;4c"
                            "\x1b[?2;0;2000;1500S\x1b[?63;4c",
                            true, true, false, 2000},
                    AskCase{"sixel_and_kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;960;1280t\x1b[?62;4c",
                            false, true, true, 0},
                    AskCase{"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;960;1280t\x1b[?62;22c", false,
                            false, true, 0},
                    AskCase{"text_only", "\x1b[4;960;1280t\x1b[?62;1;6c", false, false, false, 0}),
    [](const testing::TestParamInfo<AskCase>& info) { return std::string(info.param.name); });

// The write end stays open, so no end of input arrives and only the limit of 50 can end the wait.
TEST_F(AskTerminalTest, SilentTerminalEndsTheWait) {
  platform::TerminalAnswers a = platform::AskTerminal(toProgram_[0], toTerminal_[1], 50);
  EXPECT_FALSE(a.attributes);
  EXPECT_FALSE(a.sixel);
  EXPECT_FALSE(a.kitty);
}

TEST_F(AskTerminalTest, ClosedTerminalEndsTheWait) {
  // This is the only write end, so closing it gives the reader an end of file. The limit is far
  // larger than in the silent case, so a wait that missed the end would show as a long stall.
  close(toProgram_[1]);
  // Keeps TearDown from closing the number a second time, when it might already belong to another
  // descriptor.
  toProgram_[1] = -1;
  platform::TerminalAnswers a = platform::AskTerminal(toProgram_[0], toTerminal_[1], 60000);
  EXPECT_FALSE(a.attributes);
}

}  // namespace
