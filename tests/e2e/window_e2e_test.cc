// Whole runs of zentavio in a real window on a private X server: what the
// window shows, H typed into it printing the screen, another key ending the
// run, and closing the window while the key loop waits.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "platform/sdl/sdl.h"
#include "support/run.h"
#include "support/screenimage.h"

// Last: its macros (Status, Bool, None) must not meet the other headers.
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define E2E_HAS_XLIB_HEADER 1
#endif

extern char** environ;

namespace {

using testsupport::ScreenImage;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = testsupport::kImageWidth, kHeight = testsupport::kImageHeight, kScale = 2;
// For anything that should take a second, on a machine that may be loaded.
constexpr auto kPatience = seconds(60);
constexpr auto kPollStep = milliseconds(20);

// The driver's hardcopy: header, then 20 bands of 8 blanks, ESC * 33 with 491
// columns, 1473 column bytes and a line feed.
constexpr std::size_t kHardcopySize = 5 + 20 * (8 + 5 + 491 * 3 + 1);
static_assert(kHardcopySize == 29745);
constexpr std::size_t kPrintedSize = 2 + kHardcopySize + 2;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// This process's environment without any display or zentavio setting, plus
// `extra`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("ZENTAVIO_", 0) == 0 || entry.rfind("XAUTHORITY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Starts a program with standard input from /dev/null and its output into
// files; `fd3`, when not -1, becomes its descriptor 3. Returns its pid or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir, const std::string& outPath, const std::string& errPath,
            int fd3 = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A child process of this test, ended by its pid if it is still running at
// the end.
class Child {
 public:
  Child() = default;
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child& operator=(Child&& other) noexcept {
    Stop();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
    return *this;
  }
  ~Child() { Stop(); }

  bool Started() const { return pid_ > 0; }

  // The exit status (128 + signal for a signal) once it has ended.
  std::optional<int> Ended() {
    if (!status_ && pid_ > 0) {
      int raw = 0;
      struct rusage usage {};
      if (wait4(pid_, &raw, WNOHANG, &usage) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        peakKilobytes_ = usage.ru_maxrss;
        pid_ = -1;
      }
    }
    return status_;
  }

  // Its peak resident memory, once it has ended.
  long PeakKilobytes() const { return peakKilobytes_; }

  std::optional<int> WaitEnd(Clock::duration patience) {
    const auto deadline = Clock::now() + patience;
    while (!Ended() && Clock::now() < deadline) std::this_thread::sleep_for(kPollStep);
    return Ended();
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitEnd(seconds(5)) && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  long peakKilobytes_ = 0;
};

// "" when the window's picture is the screen at the scale through the
// palette, else where it differs first and in how many pixels.
std::string CompareShot(const std::string& rgb, const ScreenImage& screen) {
  const int w = kWidth * kScale, h = kHeight * kScale;
  if (rgb.size() != static_cast<std::size_t>(w) * h * 3)
    return "screenshot of " + std::to_string(rgb.size()) + " bytes, not " + std::to_string(w) +
           "x" + std::to_string(h) + " RGB";
  std::string first;
  long differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int index = screen.At(x / kScale, y / kScale);
      const auto& want = platform::kPalette[index];
      const char* got = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      if (static_cast<std::uint8_t>(got[0]) == want[0] &&
          static_cast<std::uint8_t>(got[1]) == want[1] &&
          static_cast<std::uint8_t>(got[2]) == want[2])
        continue;
      if (first.empty())
        first = "window pixel " + std::to_string(x) + "," + std::to_string(y) + " is not colour " +
                std::to_string(index);
      ++differing;
    }
  return first.empty() ? "" : first + " (" + std::to_string(differing) + " pixels differ)";
}

// What the printer receives for H: two line feeds, the hardcopy of columns
// 150 to 640 and rows 0 to 479 (ESC/P, mode 33, 8 blanks, top row in bit 7),
// two line feeds.
std::string PrintedForH(const ScreenImage& screen) {
  auto dot = [&](int x, int y) { return x < kWidth && y < kHeight && screen.At(x, y) != 0; };
  std::string bytes = "\n\n\x1B@\x1B\x33\x18";
  for (int y0 = 0; y0 <= 460; y0 += 24) {
    bytes += std::string(8, ' ');
    bytes += "\x1B*\x21\xEB\x01";
    for (int x = 150; x <= 640; ++x)
      for (int b = 0; b < 3; ++b) {
        unsigned byte = 0;
        for (int r = 0; r < 8; ++r)
          if (dot(x, y0 + 8 * b + r)) byte |= 0x80u >> r;
        bytes += static_cast<char>(byte);
      }
    bytes += '\n';
  }
  return bytes + "\n\n";
}

std::string FirstDifference(const std::string& got, const std::string& want) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "";
  char text[160];
  std::snprintf(text, sizeof text, "%zu bytes, want %zu; first difference at offset %zu",
                got.size(), want.size(), i);
  return text;
}

#ifdef E2E_HAS_XLIB_HEADER
// What a window manager does when the window's close button is pressed: a
// WM_DELETE_WINDOW message. Xlib is loaded here so the test program needs no
// link to it. False when it could not be sent.
bool SendDeleteWindow(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
  auto atom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(x11, "XSendEvent"));
  auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
  if (!open || !atom || !send || !close) return false;  // the library stays loaded
  Display* d = open(display.c_str());
  if (!d) return false;
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = send(d, window, False, NoEventMask, &e) != 0;
  close(d);  // flushes the request
  return sent;
}
#endif

class WindowEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (testsupport::FindProgram(tool).empty())
        GTEST_SKIP() << tool << " is missing: the window test needs Xvfb (xvfb), xdotool and "
                     << "import (ImageMagick)";
    }
    // Without its SDL library the program runs without a window.
    void* sdl = dlopen(platform::kSdlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!sdl) GTEST_SKIP() << platform::kSdlLibrary << " is missing: zentavio opens no window";
    dlclose(sdl);
    xdotool_ = testsupport::FindProgram("xdotool");
    import_ = testsupport::FindProgram("import");
    dir_ = testsupport::TempDir();
    StartXServer();
  }

  void TearDown() override {
    program_.Stop();
    xServer_.Stop();
  }

  // A private server on a free display number (it tells which), local only.
  void StartXServer() {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const std::string log = dir_ + "/xvfb.log";
    xServer_ = Child(Spawn({testsupport::FindProgram("Xvfb"), "-displayfd", "3", "-nolisten", "tcp",
                            "-noreset", "-screen", "0", "1600x1200x24"},
                           ChildEnvironment({}), "", "/dev/null", log, fds[1]));
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + kPatience;
    while (xServer_.Started() && Clock::now() < deadline &&
           number.find('\n') == std::string::npos) {
      pollfd p = {fds[0], POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start:\n"
                                                    << testsupport::ReadFile(log);
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  testsupport::RunResult Tool(const std::vector<std::string>& argv) {
    testsupport::RunOptions options;
    options.env = {{"DISPLAY", display_}};
    return testsupport::Run(argv, options);
  }

  // zentavio on a copy of the example, as a user starts it with a display.
  void StartProgram(const std::string& example) {
    const std::string data =
        testsupport::ReadFile(std::string(ZENTAVIO_SOURCE_DIR) + "/examples/" + example);
    ASSERT_FALSE(data.empty()) << example;
    testsupport::WriteFile(dir_ + "/" + example, data);
    example_ = example;
    png_ = dir_ + "/screen.png";
    prn_ = dir_ + "/out.prn";
    out_ = dir_ + "/stdout";
    err_ = dir_ + "/stderr";
    program_ = Child(
        Spawn({ZENTAVIO_BIN, example},
              ChildEnvironment({"DISPLAY=" + display_, "ZENTAVIO_SCALE=2", "ZENTAVIO_BEEP=off",
                                "ZENTAVIO_SCREEN=" + png_, "ZENTAVIO_PRINTER=" + prn_, "TZ=UTC"}),
              dir_, out_, err_));
    ASSERT_TRUE(program_.Started());
  }

  std::string Diagnosis() {
    return "\nstderr: " + testsupport::ReadFile(err_) +
           "\nstdout bytes: " + std::to_string(testsupport::ReadFile(out_).size());
  }

  // The one X window titled with the data file's name, the program's and
  // the print key, while the program runs.
  void FindWindow() {
    std::string name = example_;
    for (std::size_t at = 0; (at = name.find('.', at)) != std::string::npos; at += 2)
      name.insert(at, "\\");
    const std::string title = "^" + name + " - Zentavio \\(H: .+ / print\\)$";
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline && !program_.Ended()) {
      testsupport::RunResult r = Tool({xdotool_, "search", "--name", title});
      const std::size_t end = r.out.find('\n');
      if (r.status == 0 && end != std::string::npos && end + 1 == r.out.size()) {
        window_ = r.out.substr(0, end);  // the one window of that title
        return;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    FAIL() << "no window titled Zentavio; program status "
           << (program_.Ended() ? std::to_string(*program_.Ended()) : "running") << Diagnosis();
  }

  // The drawing is complete once the console has the listing's last line and
  // the title line after it: the program then waits for a key.
  void WaitForListing(const std::string& lastLine) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline && !program_.Ended()) {
      if (ListingDone(testsupport::ReadFile(out_), lastLine)) return;
      std::this_thread::sleep_for(kPollStep);
    }
    FAIL() << "the listing did not end with " << testing::PrintToString(lastLine) << Diagnosis();
  }

  static bool ListingDone(const std::string& out, const std::string& lastLine) {
    const std::size_t at = out.rfind(lastLine);
    if (at == std::string::npos) return false;
    const std::string after = out.substr(at + lastLine.size());
    // The title line: to row 0, column 20, the title, back to the corner.
    return after.rfind("\x1B[1;21f", 0) == 0 && after.size() > 7 + 6 &&
           after.compare(after.size() - 6, 6, "\x1B[1;1f") == 0 &&
           after.find("\r\n") == std::string::npos;
  }

  // The window's picture as RGB bytes, once two shots a moment apart agree.
  std::string SteadyShot() {
    const std::string path = dir_ + "/shot.rgb";
    auto shot = [&] {
      std::remove(path.c_str());
      testsupport::RunResult r = Tool({import_, "-window", window_, "-depth", "8", "rgb:" + path});
      return r.status == 0 ? testsupport::ReadFile(path) : std::string();
    };
    const std::size_t size = static_cast<std::size_t>(kWidth * kScale) * kHeight * kScale * 3;
    std::string last = shot();
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(100));
      std::string next = shot();
      if (next.size() == size && next == last) return next;
      last = std::move(next);
    }
    return last;
  }

  // A key typed into the window. The key that ends the run is only pressed:
  // the window may be gone before its release could reach it.
  void Key(const std::string& key, bool last = false) {
    const char* action = last ? "keydown" : "key";
    testsupport::RunResult r = Tool({xdotool_, action, "--window", window_, key});
    ASSERT_EQ(r.status, 0) << "xdotool " << action << " " << key << ": " << r.err << Diagnosis();
  }

  // zentavio on usage.dat with its drawing done, waiting for a key; `shot`
  // the window's picture then.
  void StartAndShoot(std::string& shot) {
    ASSERT_NO_FATAL_FAILURE(StartProgram("usage.dat"));
    ASSERT_NO_FATAL_FAILURE(WaitForListing(kUsageLastLine));
    ASSERT_NO_FATAL_FAILURE(FindWindow());
    shot = SteadyShot();
  }

  // The run, waiting for a key, ended soon after `what` with status 0 and
  // nothing on the standard error, nothing printed, the console and the
  // screen image as the window showed them.
  void ExpectCleanEnd(const std::string& shot, Clock::time_point sentAt, const std::string& what) {
    const std::optional<int> status = program_.WaitEnd(kPatience);
    ASSERT_TRUE(status) << what << " did not end the run" << Diagnosis();
    EXPECT_EQ(*status, 0) << what << Diagnosis();
    EXPECT_TRUE(Clock::now() - sentAt < seconds(5)) << "the run ended late";
    EXPECT_EQ(testsupport::ReadFile(err_), "") << what;
    EXPECT_FALSE(Exists(prn_)) << what << " printed";
    EXPECT_TRUE(ListingDone(testsupport::ReadFile(out_), kUsageLastLine));

    const ScreenImage screen = testsupport::ReadScreenImage(png_);
    ASSERT_EQ(screen.pixels.size(), static_cast<std::size_t>(kWidth * kHeight))
        << "no indexed 640x480 screen image after " << what;
    EXPECT_EQ(CompareShot(shot, screen), "");
  }

  static constexpr const char* kUsageLastLine = "  3 6.200E+1\r\n";

  std::string xdotool_, import_, dir_, display_, window_;
  std::string png_, prn_, out_, err_, example_;
  Child xServer_, program_;
};

struct ExampleCase {
  const char* name;
  const char* file;
  const char* lastLine;  // the listing's line of the largest value
  const char* endKey;    // the key that ends the run after the hardcopy
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.file;
}

class WindowHardcopyTest : public WindowEndToEndTest,
                           public testing::WithParamInterface<ExampleCase> {};

TEST_P(WindowHardcopyTest, WindowShowsTheScreenHPrintsItAnotherKeyEnds) {
  const ExampleCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartProgram(c.file));
  ASSERT_NO_FATAL_FAILURE(WaitForListing(c.lastLine));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  const std::string shot = SteadyShot();

  ASSERT_NO_FATAL_FAILURE(Key("h"));
  const auto deadline = Clock::now() + kPatience;
  while (FileSize(prn_) < static_cast<long>(kPrintedSize) && Clock::now() < deadline &&
         !program_.Ended())
    std::this_thread::sleep_for(kPollStep);
  ASSERT_EQ(FileSize(prn_), static_cast<long>(kPrintedSize))
      << "the printer file after H" << Diagnosis();
  // Nothing is redrawn by the hardcopy.
  EXPECT_EQ(SteadyShot(), shot) << "the window changed during the hardcopy";

  ASSERT_NO_FATAL_FAILURE(Key(c.endKey, true));
  const std::optional<int> status = program_.WaitEnd(kPatience);
  ASSERT_TRUE(status) << c.endKey << " did not end the run" << Diagnosis();
  EXPECT_EQ(*status, 0) << Diagnosis();
  EXPECT_EQ(testsupport::ReadFile(err_), "");

#ifndef __SANITIZE_ADDRESS__  // its shadow memory is no part of the window's
  // The window draws on SDL's framebuffer in shared memory, without OpenGL.
  EXPECT_LT(program_.PeakKilobytes(), 32 * 1024) << "peak memory in KB";
#endif

  const std::string out = testsupport::ReadFile(out_);
  EXPECT_TRUE(ListingDone(out, c.lastLine)) << "the console does not end with the listing";

  const ScreenImage screen = testsupport::ReadScreenImage(png_);
  ASSERT_EQ(screen.pixels.size(), static_cast<std::size_t>(kWidth * kHeight))
      << "no indexed 640x480 screen image";
  long drawn = 0;
  for (std::uint8_t p : screen.pixels) drawn += p != 0;
  EXPECT_GT(drawn, 5000) << "the screen image is nearly blank";
  EXPECT_EQ(CompareShot(shot, screen), "");

  const std::string printed = testsupport::ReadFile(prn_);
  EXPECT_EQ(FirstDifference(printed, PrintedForH(screen)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WindowHardcopyTest,
    testing::Values(ExampleCase{"Usage", "usage.dat", "  3 6.200E+1\r\n", "x"},
                    ExampleCase{"Sample200", "sample200.dat", "200 1.127E+2\r\n", "Escape"}),
    [](const testing::TestParamInfo<ExampleCase>& info) { return std::string(info.param.name); });

TEST_F(WindowEndToEndTest, ClosingTheWindowEndsTheRunAndKeepsTheScreenImage) {
#ifndef E2E_HAS_XLIB_HEADER
  GTEST_SKIP() << "no X11/Xlib.h to send the close message with";
#else
  std::string shot;
  ASSERT_NO_FATAL_FAILURE(StartAndShoot(shot));
  const auto sentAt = Clock::now();
  if (!SendDeleteWindow(display_, std::strtoul(window_.c_str(), nullptr, 10)))
    GTEST_SKIP() << "libX11 could not send the close message";
  ExpectCleanEnd(shot, sentAt, "closing the window");
#endif
}

// Another client destroying the window outright (XDestroyWindow, no close
// message) ends the run the same way, with nothing on the standard error.
TEST_F(WindowEndToEndTest, WindowDestroyedByAnotherClientEndsTheRunAndKeepsTheScreenImage) {
  std::string shot;
  ASSERT_NO_FATAL_FAILURE(StartAndShoot(shot));
  testsupport::RunResult r = Tool({xdotool_, "windowclose", window_});
  ASSERT_EQ(r.status, 0) << "xdotool windowclose: " << r.err << Diagnosis();
  // From when the window is gone: starting a tool on a loaded machine is slow.
  const auto sentAt = Clock::now();
  ExpectCleanEnd(shot, sentAt, "destroying the window");
}

// So does the display going away under the program: the X server ends.
TEST_F(WindowEndToEndTest, DisplayGoneEndsTheRunAndKeepsTheScreenImage) {
  std::string shot;
  ASSERT_NO_FATAL_FAILURE(StartAndShoot(shot));
  xServer_.Stop();
  const auto sentAt = Clock::now();  // from when the server is gone
  ExpectCleanEnd(shot, sentAt, "ending the X server");
}

}  // namespace
