// A real terminal: Debian's xterm as a VT340 on a private Xvfb server runs
// zentavio with no window; a screenshot holds the screen image's pixels
// where the sixel image was drawn, at the top left of the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/screen.h"
#include "support/run.h"
#include "support/screenimage.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);
constexpr int kRootWidth = 1600, kRootHeight = 1200;
// A register holds percentages, which xterm turns back into 8 bits.
constexpr int kColourTolerance = 3;

// This process's environment without display or zentavio settings, plus `extra`.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        v.rfind("ZENTAVIO_", 0) == 0 || v.rfind("XAUTHORITY=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// A child process, input from /dev/null and output to `log`, ended by its
// pid at the end of the test. `fd3`, when not -1, becomes its descriptor 3.
class Child {
 public:
  Child() = default;
  ~Child() { Stop(); }
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& dir, const std::string& log, int fd3 = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return pid_ > 0;
  }
  bool Running() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  void Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50 && Running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

const char kData[] = "XTERM\r\nX\r\n40 90 5 1 6 1 40 90 5 0.5\r\n42 50 62 47 55 58 44\r\n";

class XtermTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "import"}) {
      if (testsupport::FindProgram(tool).empty())
        GTEST_SKIP() << tool << " is missing: the real-terminal test needs Xvfb (xvfb), xterm "
                     << "and import (ImageMagick)";
    }
    dir_ = testsupport::TempDir();
    testsupport::WriteFile(dir_ + "/X.DAT", kData);
  }

  // A private server on a free display number (it tells which), local only.
  void StartServer() {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const std::string size = std::to_string(kRootWidth) + "x" + std::to_string(kRootHeight) + "x24";
    bool started = server_.Start({testsupport::FindProgram("Xvfb"), "-displayfd", "3", "-nolisten",
                                  "tcp", "-noreset", "-screen", "0", size},
                                 Environment({}), "", dir_ + "/xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + kPatience;
    while (started && Clock::now() < deadline && number.find('\n') == std::string::npos) {
      pollfd p = {fds[0], POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start:\n"
                                                    << testsupport::ReadFile(dir_ + "/xvfb.log");
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  // The whole root window as RGB bytes, or "" when import fails.
  std::string Shot() {
    const std::string path = dir_ + "/shot.rgb";
    std::remove(path.c_str());
    testsupport::RunOptions options;
    options.env = {{"DISPLAY", display_}};
    testsupport::RunResult r = testsupport::Run(
        {testsupport::FindProgram("import"), "-window", "root", "-depth", "8", "rgb:" + path},
        options);
    return r.status == 0 ? testsupport::ReadFile(path) : std::string();
  }

  // Pixels of the screen image that the shot does not show at (ox, oy).
  static long Mismatches(const std::string& shot, const testsupport::ScreenImage& screen, int ox,
                         int oy, long enough) {
    long wrong = 0;
    for (int y = 0; y < testsupport::kImageHeight && wrong < enough; ++y)
      for (int x = 0; x < testsupport::kImageWidth; ++x) {
        const auto& want = platform::kPalette[screen.At(x, y)];
        const size_t at = (static_cast<size_t>(oy + y) * kRootWidth + ox + x) * 3;
        for (int c = 0; c < 3; ++c)
          if (std::abs(static_cast<unsigned char>(shot[at + c]) - want[c]) > kColourTolerance) {
            ++wrong;
            break;
          }
      }
    return wrong;
  }

  Child server_, terminal_;
  std::string dir_, display_;
};

TEST_F(XtermTest, ShowsTheScreenImage) {
  testsupport::RunOptions reference;
  reference.dir = dir_;
  reference.env = {{"ZENTAVIO_SCREEN", "reference.png"}};
  ASSERT_EQ(testsupport::Run({ZENTAVIO_BIN, "X.DAT"}, reference).status, 0);
  testsupport::ScreenImage screen = testsupport::ReadScreenImage(dir_ + "/reference.png");
  ASSERT_FALSE(screen.pixels.empty());

  StartServer();
  if (HasFatalFailure()) return;
  // No window manager: the terminal stands at the top left; no border, no
  // scroll bar. zentavio gets no DISPLAY, so it can open no window. The
  // window (1500 x 1170) would take the screen twice, but xterm takes no
  // sixel image beyond 1000 x 1000: the image is the screen once.
  const std::string run =
      "exec env -u DISPLAY ZENTAVIO_BEEP=off '" + std::string(ZENTAVIO_BIN) + "' X.DAT";
  ASSERT_TRUE(
      terminal_.Start({testsupport::FindProgram("xterm"), "-ti", "vt340", "-geometry", "250x90+0+0",
                       "-bw", "0", "-b", "0", "+sb", "-e", "/bin/sh", "-c", run},
                      Environment({"DISPLAY=" + display_}), dir_, dir_ + "/xterm.log"));
  // Until the image is there: the terminal starts, zentavio asks and draws.
  const int kSearch = 4;  // the offsets where the terminal's text area may start
  long best = -1;
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline && terminal_.Running()) {
    std::string shot = Shot();
    if (shot.size() == static_cast<size_t>(kRootWidth) * kRootHeight * 3) {
      for (int oy = 0; oy <= kSearch; ++oy)
        for (int ox = 0; ox <= kSearch; ++ox) {
          long wrong = Mismatches(shot, screen, ox, oy, best < 0 ? 1L << 30 : best);
          if (best < 0 || wrong < best) best = wrong;
          if (wrong == 0) return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ADD_FAILURE() << "no screenshot held the screen image; fewest pixels wrong: " << best
                << "\nxterm: " << testsupport::ReadFile(dir_ + "/xterm.log");
}

}  // namespace
