// zentavio at a terminal (a pseudo-terminal): readable UTF-8, text that
// cannot steer the terminal, keys read without echo, and the terminal's
// settings as they were on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/pty.h"
#include "support/run.h"

namespace {

// zentavio on a pseudo-terminal in a UTF-8 locale.
class Pty : public testsupport::PtyRun {
 public:
  // `arguments` leaves out the program itself, which Argv puts in front; an empty list starts it
  // bare, and it then prints its usage text and ends by itself.
  Pty(const std::vector<std::string>& arguments, const std::string& dir,
      const std::vector<std::string>& env = {})
      : PtyRun(Argv(arguments), testsupport::Utf8PtyOptions(dir, env)) {}

 private:
  // Static because it runs while the base class is still being built, before there is an object to
  // call it on. {"W.DAT"} becomes {ZENTAVIO_BIN, "W.DAT"}.
  static std::vector<std::string> Argv(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {ZENTAVIO_BIN};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }
};

const char kPrompt[] = "     確認 したら、何かタイプせよ ";

// Two messages, so two waits: too large a minPercent, too few values.
const std::string kTwoWaits = "T\r\nX\r\n40 90 5 1 6 1 40 90 5 3\r\n42\r\n";

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir();
    testsupport::WriteFile(dir_ + "/W.DAT", kTwoWaits);
  }
  std::string dir_;
};

TEST_F(TerminalTest, UsageTextIsReadableUtf8) {
  Pty run({}, dir_);
  EXPECT_EQ(run.Wait(), 0);
  std::string out = run.OutputWithoutCr();
  // rfind from position 0 can match only at the very start, so 0 means that the output begins with
  // this text; stray bytes before it would fail the test.
  EXPECT_EQ(out.rfind("Zentavio  正規確率紙(確率グラフ紙)  (Vostrel 版 V1.1)\n"
                      " Zentavio  ヒストグラムと確率グラフ紙を描く\n"
                      "           完全では無いが 1000 データ扱える\n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("  HardCopy(ESC/P) をとるには、ビープ音の後、'H' をタイプする\n"),
            std::string::npos);
  EXPECT_TRUE(run.SettingsAsBefore());
}

TEST_F(TerminalTest, ShiftJisSettingLeavesTheBytes) {
  Pty run({}, dir_, {"ZENTAVIO_ENCODING=sjis"});
  EXPECT_EQ(run.Wait(), 0);
  // The bytes 90 B3 and 8B 4B are the Shift JIS codes of the title's first two kanji; the second
  // byte of the latter is a plain 'K'.
  EXPECT_EQ(run.OutputWithoutCr().rfind("Zentavio  \x90\xb3\x8bK", 0), 0u);
}

TEST_F(TerminalTest, KeysAcknowledgeWithoutEcho) {
  Pty run({"W.DAT"}, dir_);
  ASSERT_TRUE(run.WaitFor(kPrompt));
  ASSERT_TRUE(run.WaitingForKey()) << run.OutputWithoutCr();
  run.Type("x");
  // The first prompt is still in the collected output, so only a second occurrence shows that the
  // key was taken.
  ASSERT_TRUE(run.WaitFor(kPrompt, 2)) << run.OutputWithoutCr();
  ASSERT_TRUE(run.WaitingForKey());
  // Three bytes for one wait: any left over would reach the key loop as keys and could end the run
  // before the next key is typed.
  run.Type("\x1b[A");  // an arrow key answers as one key
  // The graphs are drawn; the key loop ends with any key.
  ASSERT_TRUE(run.WaitingForKey()) << run.OutputWithoutCr();
  run.Type("\x1b[B");
  EXPECT_EQ(run.Wait(), 0);
  // Looks for "[A" without the ESC, because a terminal that echoes control characters commonly
  // shows ESC as "^[".
  EXPECT_EQ(run.OutputWithoutCr().find("[A"), std::string::npos) << "keys are not echoed";
  EXPECT_TRUE(run.SettingsAsBefore());
}

TEST_F(TerminalTest, LoneEscAnswers) {
  Pty run({"W.DAT"}, dir_);
  ASSERT_TRUE(run.WaitFor(kPrompt));
  ASSERT_TRUE(run.WaitingForKey());
  // ESC is also the first byte of an arrow key's sequence; with nothing behind it, it must still
  // answer the wait.
  run.Type("\x1b");
  ASSERT_TRUE(run.WaitFor(kPrompt, 2)) << run.OutputWithoutCr();
  ASSERT_TRUE(run.WaitingForKey());
  run.Type("\r");
  ASSERT_TRUE(run.WaitingForKey()) << run.OutputWithoutCr();
  run.Type("\x1b");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(run.SettingsAsBefore());
}

struct Interrupt {
  const char* name;
  int sig;  // 0: Ctrl-C typed
  int status;
};

// TerminalTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TerminalInterruptTest : public TerminalTest, public testing::WithParamInterface<Interrupt> {};

TEST_P(TerminalInterruptTest, DuringAWaitRestoresTheTerminal) {
  Pty run({"W.DAT"}, dir_);
  ASSERT_TRUE(run.WaitFor(kPrompt));
  ASSERT_TRUE(run.WaitingForKey());
  // Without this check, the comparison at the end would also pass for a run that never changed the
  // settings.
  EXPECT_FALSE(run.SettingsAsBefore()) << "the program owns the terminal while it waits";
  if (GetParam().sig == 0)
    run.Type("\x03");
  else
    run.Signal(GetParam().sig);
  EXPECT_EQ(run.Wait(), GetParam().status);
  EXPECT_TRUE(run.SettingsAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalInterruptTest,
                         testing::Values(Interrupt{"ctrl_c", 0, 128 + SIGINT},
                                         Interrupt{"sigterm", SIGTERM, 128 + SIGTERM},
                                         Interrupt{"sighup", SIGHUP, 128 + SIGHUP}),
                         [](const testing::TestParamInfo<Interrupt>& info) {
                           // Test names may hold only letters, digits and underscores, hence
                           // "ctrl_c".
                           return std::string(info.param.name);
                         });

TEST_F(TerminalTest, FileNameCannotSteerTheTerminal) {
  for (const char* encoding : {"utf8", "sjis"}) {
    SCOPED_TRACE(encoding);
    // The literal is split because a hex escape takes in every hex digit after it: "\x07B" would
    // be the single character 7B.
    Pty run({"A\x1b]0;owned\x07"
             "B\x9b"
             "2J.DAT"},
            dir_, {std::string("ZENTAVIO_ENCODING=") + encoding});
    EXPECT_EQ(run.Wait(), 1);
    std::string out = run.OutputWithoutCr();
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    // ESC and BEL each come out as one '?', while the printable characters between them stay, so
    // the name can still be recognised.
    EXPECT_NE(out.find("A?]0;owned?B"), std::string::npos) << out;
  }
}

}  // namespace
