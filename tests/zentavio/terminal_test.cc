// zentavio at a terminal (a pseudo-terminal): readable UTF-8, text that
// cannot steer the terminal, keys read without echo, and the terminal's
// settings as they were on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"
#include "support/run.h"

// Runs the real program as a child on a pseudo-terminal and plays the person at the keyboard. Pty
// forks the child in its constructor; after that, output is read only while a test is inside one
// of the waiting calls, which poll the master side into output_. A test therefore alternates: wait
// for text, wait until a key is wanted, type, and at last Wait() for the exit status. The parent
// keeps the slave side open as well, so the settings saved before the fork can be compared even
// after the child is gone.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class Pty {
 public:
  Pty(const std::vector<std::string>& arguments, const std::string& dir,
      const std::vector<std::string>& env = {}) {
    platform::DefaultFpEnv fpEnv;
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty";
      return;
    }
    // Both descriptors close at exec, so the program cannot hold the master side of its own
    // terminal. The copies dup2 makes on 0, 1 and 2 do not inherit the flag and stay open.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &before_);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      // rfind from position 0 is a prefix test. The caller's own locale and ZENTAVIO_ settings are
      // dropped, so that they cannot change a result.
      if (v.rfind("ZENTAVIO_", 0) != 0 && v.rfind("LC_", 0) != 0 && v.rfind("LANG", 0) != 0)
        vars.push_back(v);
    }
    vars.insert(vars.end(), {"ZENTAVIO_BEEP=off", "ZENTAVIO_DISPLAY=none", "LC_ALL=C.UTF-8"});
    // These are added, not merged: a name already in the defaults would be there twice.
    vars.insert(vars.end(), env.begin(), env.end());
    pid_ = fork();
    if (pid_ == 0) {
      // TIOCSCTTY needs a session leader that has no controlling terminal yet, so setsid comes
      // first.
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::vector<char*> argv = {const_cast<char*>(ZENTAVIO_BIN)};
      for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (auto& v : vars) envp.push_back(v.data());
      envp.push_back(nullptr);
      execve(argv[0], argv.data(), envp.data());
      // Reached only when execve fails. _exit leaves the test runner's copied buffers and exit
      // handlers alone, and a test sees status 127.
      _exit(127);
    }
  }
  ~Pty() {
    // Once the child is reaped its pid may belong to another process, so it is killed only while
    // status_ is still negative.
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  bool SettingsAsBefore() {
    termios now;
    if (tcgetattr(slave_, &now) != 0) return false;
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
           now.c_lflag == before_.c_lflag && now.c_cflag == before_.c_cflag &&
           std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
  }
  bool Echoing() {
    termios now;
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ECHO);
  }

  // Reads until the output holds `text` (counted from its `n`-th time).
  bool WaitFor(std::string_view text, int times = 1) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Count(text) < times) {
      // Ended() drains the last output when it finds the child gone, so the text is counted once
      // more before giving up.
      if (Clock::now() > deadline || Ended()) return Count(text) >= times;
      Pump(50);
    }
    return true;
  }
  // The program waits for a key: it owns the terminal and writes nothing.
  bool WaitingForKey() {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && !Ended()) {
      size_t size = output_.size();
      Pump(200);
      // Both must hold in one round: 200 ms without new output, and echo off. Output that arrives
      // makes Pump return early with a larger size, and another round starts.
      if (output_.size() == size && !Echoing()) return true;
    }
    return false;
  }
  void Type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void Signal(int sig) { kill(pid_, sig); }
  // Gives -1 if the child is still running after 20 seconds.
  int Wait() {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!Ended() && Clock::now() < deadline) Pump(50);
    return status_;
  }
  // The output without the CRs the terminal adds.
  std::string Output() const {
    std::string text;
    for (char c : output_)
      if (c != '\r') text.push_back(c);
    return text;
  }

 private:
  int Count(std::string_view text) const {
    int n = 0;
    // The search resumes one byte after each match, so overlapping matches count too.
    for (size_t p = output_.find(text); p != std::string::npos; p = output_.find(text, p + 1)) ++n;
    return n;
  }
  bool Ended() {
    // A child can be reaped only once, so the first result is kept and later calls answer from it.
    if (status_ >= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // Death by a signal is given the shell's way: SIGINT, number 2, becomes 130. A program that
    // exits with 130 by itself looks the same.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // What the child wrote before it ended may still be in the terminal; this reads on until
    // nothing is ready.
    while (Pump(0)) {
    }
    return true;
  }
  bool Pump(int ms) {
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  termios before_{};
  std::string output_;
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
  std::string out = run.Output();
  // A result of 0 means that the output begins with this text.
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
  // The K is a plain letter: it is no hex digit, so the escape before it ends there.
  EXPECT_EQ(run.Output().rfind("Zentavio  \x90\xb3\x8bK", 0), 0u);
}

TEST_F(TerminalTest, KeysAcknowledgeWithoutEcho) {
  Pty run({"W.DAT"}, dir_);
  ASSERT_TRUE(run.WaitFor(kPrompt));
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("x");
  // Counted over the whole output, so 2 means that the prompt came again after the key.
  ASSERT_TRUE(run.WaitFor(kPrompt, 2)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey());
  // Bytes left over from the sequence would reach the key loop as keys and end it, and the next
  // wait would fail.
  run.Type("\x1b[A");  // an arrow key answers as one key
  // The graphs are drawn; the key loop ends with any key.
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("\x1b[B");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(run.Output().find("[A"), std::string::npos) << "keys are not echoed";
  EXPECT_TRUE(run.SettingsAsBefore());
}

TEST_F(TerminalTest, LoneEscAnswers) {
  Pty run({"W.DAT"}, dir_);
  ASSERT_TRUE(run.WaitFor(kPrompt));
  ASSERT_TRUE(run.WaitingForKey());
  // Nothing is typed after the ESC until the second prompt is there, so it has to be answered with
  // no further byte to help.
  run.Type("\x1b");
  ASSERT_TRUE(run.WaitFor(kPrompt, 2)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey());
  run.Type("\r");
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("\x1b");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(run.SettingsAsBefore());
}

// One way to interrupt the program, with the status Wait() must then give.
struct Interrupt {
  const char* name;
  int sig;  // 0: Ctrl-C typed
  int status;
};

class TerminalInterruptTest : public TerminalTest, public testing::WithParamInterface<Interrupt> {};

TEST_P(TerminalInterruptTest, DuringAWaitRestoresTheTerminal) {
  Pty run({"W.DAT"}, dir_);
  ASSERT_TRUE(run.WaitFor(kPrompt));
  ASSERT_TRUE(run.WaitingForKey());
  // Without this the last check would prove nothing, as settings never changed also count as
  // restored.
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
                           // The name becomes the end of the test's name, as in
                           // DuringAWaitRestoresTheTerminal/ctrl_c, so it must be unique and hold
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(TerminalTest, FileNameCannotSteerTheTerminal) {
  for (const char* encoding : {"utf8", "sjis"}) {
    SCOPED_TRACE(encoding);
    // The literal is split because a hex escape takes every hex digit that follows: B and 2 would
    // otherwise become part of the escapes before them.
    Pty run({"A\x1b]0;owned\x07"
             "B\x9b"
             "2J.DAT"},
            dir_, {std::string("ZENTAVIO_ENCODING=") + encoding});
    EXPECT_EQ(run.Wait(), 1);
    std::string out = run.Output();
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    // ESC and BEL each come out as one question mark. The match stops at B, so how the 0x9b byte
    // is shown is left open.
    EXPECT_NE(out.find("A?]0;owned?B"), std::string::npos) << out;
  }
}

}  // namespace
