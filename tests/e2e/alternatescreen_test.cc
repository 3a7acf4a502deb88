// At a terminal, graphics mode is the terminal's alternate screen: the
// captions and the listing stand there alone on the PC's 80x30 layout, and
// the main screen afterwards holds the title line and the data echo, intact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty.h"
#include "support/run.h"
#include "support/termgrid.h"

namespace {

// 22 values, 41 to 62: the listing fills rows 4 to 23 with values 1 to 20,
// then 21 and 22 overwrite rows 4 and 5.
std::string DataFile() {
  std::string file = "ALT TEST\r\nX\r\n40 90 5 1 6 1 40 90 5 0.5\r\n";
  for (int v = 41; v <= 62; ++v) file += std::to_string(v) + "\r\n";
  return file;
}

std::string ListingLine(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "%3d %d.%d00E+1", i, (40 + i) / 10, (40 + i) % 10);
  return text;
}

class AlternateScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal here";
    dir_ = testsupport::TempDir();
    testsupport::WriteFile(dir_ + "/ALT.DAT", DataFile());
  }

  // Runs to the key loop, types `keys`, and feeds what the terminal got.
  void RunWith(const std::vector<std::string>& env, const std::string& keys) {
    testsupport::PtyRun run({ZENTAVIO_BIN, "ALT.DAT"}, testsupport::Utf8PtyOptions(dir_, env));
    ASSERT_TRUE(run.WaitFor(ListingLine(22))) << run.Output();
    ASSERT_TRUE(run.WaitingForKey()) << run.Output();
    // Before the key, the program is in graphics mode on the alternate screen.
    testsupport::TerminalGrid during;
    during.Feed(run.Output());
    EXPECT_TRUE(during.OnAlternate());
    EXPECT_FALSE(during.CursorShown()) << "graphics mode shows no text cursor";
    run.Type(keys);
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    grid_.Feed(run.Output());
  }

  std::string dir_;
  testsupport::TerminalGrid grid_;
};

TEST_F(AlternateScreenTest, GraphicsModeShowsThePcLayout) {
  RunWith({}, "x");
  EXPECT_EQ(grid_.Entered(), 1);
  EXPECT_EQ(grid_.Left(), 1);
  EXPECT_FALSE(grid_.OnAlternate());
  EXPECT_TRUE(grid_.CursorShown());
  // The three captions from column 0, the title from column 20 of row 0.
  EXPECT_EQ(grid_.LeftAt(0, 0, 15), "ヒストグラム と");
  EXPECT_EQ(grid_.LeftAt(0, 20, 8), "ALT TEST");
  EXPECT_EQ(grid_.LeftRow(1), "  正規確率紙");
  EXPECT_EQ(grid_.LeftRow(2), "  (確率グラフ紙)");
  EXPECT_EQ(grid_.LeftRow(3), "");
  EXPECT_EQ(grid_.LeftRow(4), ListingLine(21));
  EXPECT_EQ(grid_.LeftRow(5), ListingLine(22));
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(grid_.LeftRow(row), ListingLine(row - 3)) << row;
  for (int row = 24; row < testsupport::TerminalGrid::kRows; ++row)
    EXPECT_EQ(grid_.LeftRow(row), "") << row;
}

TEST_F(AlternateScreenTest, MainScreenKeepsTheEchoAlone) {
  RunWith({}, "x");
  EXPECT_EQ(grid_.Row(0), "Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)");
  // The echo runs on from row 1, wrapped at column 80, with nothing over it.
  std::string echo;
  for (int row = 1; row < grid_.RowCount(); ++row) echo += grid_.At(row, 0, 80);
  echo = echo.substr(0, echo.find_last_not_of(' ') + 1);
  std::string expected;
  for (int v = 41; v <= 62; ++v)
    expected += "data=  " + std::to_string(v / 10) + "." + std::to_string(v % 10) + "00E+1  ";
  EXPECT_EQ(echo, expected + "eof 1 !!");
}

// The echo ends inside a line ("eof 1 !! "): the shell's prompt after the
// run must not land behind it.
TEST_F(AlternateScreenTest, TheRunEndsOnALineOfItsOwn) {
  RunWith({}, "x");
  EXPECT_EQ(grid_.CursorColumn(), 0);
}

TEST_F(AlternateScreenTest, LastLineSaysWhereTheOutputWent) {
  RunWith({"ZENTAVIO_SCREEN=shot.png", "ZENTAVIO_PRINTER=paper.prn"}, "Lx");
  int last = grid_.RowCount() - 1;
  while (last > 0 && grid_.Row(last).empty()) --last;
  EXPECT_EQ(grid_.Row(last), "zentavio: screen image in shot.png, printer bytes to paper.prn");
  EXPECT_NE(testsupport::ReadFile(dir_ + "/paper.prn"), "");
}

TEST_F(AlternateScreenTest, RedirectedOutputHasNoTerminalSequences) {
  testsupport::RunOptions options;
  options.dir = dir_;
  options.env = {{"ZENTAVIO_SCREEN", "shot.png"}};
  testsupport::RunResult result = testsupport::Run({ZENTAVIO_BIN, "ALT.DAT"}, options);
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find("\x1b[?"), std::string::npos);
  EXPECT_EQ(result.out.find("screen image in"), std::string::npos);
  // The last bytes are those of the listing's title, as ever.
  EXPECT_EQ(result.out.substr(result.out.size() - 6), "\x1b[1;1f");
}

}  // namespace

namespace {

TEST_F(AlternateScreenTest, InterruptLeavesTheAlternateScreen) {
  testsupport::PtyRun run({ZENTAVIO_BIN, "ALT.DAT"}, testsupport::Utf8PtyOptions(dir_, {}));
  ASSERT_TRUE(run.WaitFor(ListingLine(22))) << run.Output();
  ASSERT_TRUE(run.WaitingForKey());
  run.Type("\x03");
  EXPECT_EQ(run.Wait(), 128 + 2);
  grid_.Feed(run.Output());
  EXPECT_EQ(grid_.Left(), 1);
  EXPECT_FALSE(grid_.OnAlternate());
  EXPECT_TRUE(grid_.CursorShown());
}

}  // namespace
