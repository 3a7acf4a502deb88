// Hostile and careless runs: what the user had (an earlier screen image, a
// printer file, a device node, a symbolic link) stays as it was or is
// replaced whole; no run hangs on a target or a display that is not there;
// every failure is told.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "support/pty.h"
#include "support/run.h"
#include "support/screenimage.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::WriteFile;

// The usage text's sample: three values, no message.
const std::string kBase =
    "  ' main title\r\n"
    "  ' X-title\r\n"
    "  40, 90, 5,1, 6,1\r\n"
    "  40, 90, 5,  0.5\r\n"
    "  42,50 62\r\n";

// Other values: another picture, for the image of an earlier run.
const std::string kOther =
    "  ' other\r\n"
    "  ' X\r\n"
    "  40, 90, 5,1, 6,1\r\n"
    "  40, 90, 5,  0.5\r\n"
    "  45 55 65 75 85\r\n";

// The shell runs the reproducers as a user types them, $Z and $G being the
// programs.
RunResult Sh(const std::string& script, RunOptions options) {
  options.env.push_back({"Z", ZENTAVIO_BIN});
  options.env.push_back({"G", ZENTAGEN_BIN});
  return testsupport::Run({"/bin/sh", "-c", script}, options);
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsPng(const std::string& bytes) {
  return bytes.size() > 8 && bytes.compare(1, 3, "PNG") == 0;
}

// A whole image of the screen: it reads back with every pixel.
bool IsWholeImage(const std::string& path) {
  testsupport::ScreenImage image = testsupport::ReadScreenImage(path);
  return image.ok && image.pixels.size() == 640u * 480u;
}

// A run's image, made in a directory of its own.
std::string ImageOf(const std::string& data) {
  const std::string dir = testsupport::TempDir();
  WriteFile(dir + "/d.dat", data);
  RunOptions options;
  options.dir = dir;
  options.env = {{"ZENTAVIO_SCREEN", "s.png"}};
  RunResult r = testsupport::Run({ZENTAVIO_BIN, "d.dat"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadFile(dir + "/s.png");
}

// The full device (char 1,7) made in `dir`; false where this user may not.
bool MakeFullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool IsFullDevice(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 7);
}

class ReliabilityTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir();
    WriteFile(dir_ + "/base.dat", kBase);
    options_.dir = dir_;
  }
  std::string dir_;
  RunOptions options_;
};

// The screen image's target after a run that could not
// write it, or was killed while writing it.
struct ImageTarget {
  const char* name;
  const char* script;  // ZENTAVIO_SCREEN=s.png, the earlier image at s.png
  int status;
  const char* warning;  // in the standard error, or "" for none
};

void PrintTo(const ImageTarget& t, std::ostream* os) {
  *os << t.name;
}

const ImageTarget kFailedImages[] = {
    {"full_disk", "(trap '' XFSZ; ulimit -f 2; exec $Z base.dat </dev/null)", 0,
     "cannot write the screen image s.png: File too large"},
    {"the_file_size_limit", "(ulimit -f 2; exec $Z base.dat </dev/null)", 0,
     "cannot write the screen image s.png: File too large"},
};

class FailedImageTest : public ReliabilityTest, public testing::WithParamInterface<ImageTarget> {};

TEST_P(FailedImageTest, LeavesTheEarlierImageAsItWasAndNoTemporaryFile) {
  const ImageTarget& t = GetParam();
  const std::string earlier = ImageOf(kOther);
  ASSERT_TRUE(IsPng(earlier));
  // The screen as PNG, and as PDF.
  for (const std::string name : {"s.png", "s.pdf"}) {
    SCOPED_TRACE(name);
    WriteFile(dir_ + "/" + name, earlier);
    options_.env = {{"ZENTAVIO_SCREEN", name}};
    RunResult r = Sh(t.script, options_);
    EXPECT_EQ(r.status, t.status) << r.err;
    if (*t.warning) {
      std::string warning = t.warning;
      warning.replace(warning.find("s.png"), 5, name);
      EXPECT_EQ(r.err, "zentavio: warning: " + warning + "\n");
    }
    EXPECT_EQ(ReadFile(dir_ + "/" + name), earlier) << "the earlier image is damaged";
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"base.dat", name}));
    unlink((dir_ + "/" + name).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedImageTest, testing::ValuesIn(kFailedImages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReliabilityTest, AnImageOnADeviceOrAFifoNeverRemovesIt) {
  // A FIFO nobody reads: a warning at once, no wait.
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  options_.env = {{"ZENTAVIO_SCREEN", "fifo"}};
  RunResult r = Sh("exec $Z base.dat </dev/null", options_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "zentavio: warning: cannot write the screen image fifo: no process reads the FIFO\n");
  struct stat st;
  ASSERT_EQ(lstat((dir_ + "/fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  if (!MakeFullDevice(dir_ + "/full")) GTEST_SKIP() << "mknod is not allowed here";
  options_.env = {{"ZENTAVIO_SCREEN", "full"}};
  r = Sh("exec $Z base.dat </dev/null", options_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zentavio: warning: cannot write the screen image full: No space left on device\n");
  EXPECT_TRUE(IsFullDevice(dir_ + "/full")) << "the device node is gone";
}

TEST_F(ReliabilityTest, AnImageThroughASymbolicLinkReplacesItsTargetWhole) {
  mkdir((dir_ + "/images").c_str(), 0700);
  const std::string earlier = ImageOf(kOther);
  WriteFile(dir_ + "/images/real.png", earlier);
  ASSERT_EQ(symlink("images/real.png", (dir_ + "/s.png").c_str()), 0);
  options_.env = {{"ZENTAVIO_SCREEN", "s.png"}};
  RunResult r = Sh("exec $Z base.dat </dev/null", options_);
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(lstat((dir_ + "/s.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  EXPECT_TRUE(IsWholeImage(dir_ + "/images/real.png"));
  EXPECT_NE(ReadFile(dir_ + "/images/real.png"), earlier);
  EXPECT_EQ(Names(dir_ + "/images"), std::vector<std::string>{"real.png"});
}

// A display variable naming a server that is not there: the run is
// headless and ends with its input.
TEST_F(ReliabilityTest, AStaleDisplayIsNoDisplay) {
  mkdir((dir_ + "/xdg").c_str(), 0700);
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"wayland",
       "unset DISPLAY; WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=$PWD/xdg exec $Z base.dat"},
      {"x11", "unset WAYLAND_DISPLAY; DISPLAY=:999 exec $Z base.dat"},
      {"both", "WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=$PWD/xdg DISPLAY=:999 exec $Z base.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink((dir_ + "/s.png").c_str());
    options_.env = {{"ZENTAVIO_DISPLAY", "auto"}, {"ZENTAVIO_SCREEN", "s.png"}};
    RunResult r = Sh(std::string(c.script) + " </dev/null", options_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("[killed"), std::string::npos)
        << "the run waited for a window nobody sees";
    EXPECT_TRUE(IsWholeImage(dir_ + "/s.png"));
  }
}

// With descriptors 0, 1 or 2 closed, no file of the run takes their
// place: the data file is not read as keys, console text does not land in
// the printer file.
TEST_F(ReliabilityTest, ClosedStandardDescriptorsStayApartFromTheRunsFiles) {
  // minPercent 3 asks for a key at once; the values follow in the file,
  // more of them than the loader reads at one go.
  std::string fd0 = "T\r\nX\r\n40 90 5 1 1000 100 40 90 5 3\r\n";
  for (int i = 0; i < 1000; ++i) fd0 += "82.9 ";
  WriteFile(dir_ + "/fd0.dat", fd0);
  RunResult reference = Sh("exec $Z fd0.dat </dev/null", options_);
  ASSERT_EQ(reference.status, 0);
  RunResult closedIn = Sh("exec $Z fd0.dat <&-", options_);
  EXPECT_EQ(closedIn.status, 0) << closedIn.err;
  EXPECT_EQ(closedIn.out, reference.out);
  EXPECT_EQ(closedIn.out.find("8.900E+0"), std::string::npos);

  options_.env = {{"ZENTAVIO_PRINTER", "p.prn"}, {"ZENTAVIO_SCREEN", "s.png"}};
  RunResult closedOut = Sh("printf Lx | $Z base.dat >&- 2>&-; echo $? >&2", options_);
  EXPECT_EQ(closedOut.err, "3\n") << "a closed standard output is output lost";
  EXPECT_EQ(ReadFile(dir_ + "/p.prn"), "\n\n");
  EXPECT_TRUE(IsWholeImage(dir_ + "/s.png"));
}

// The jobs of runs sharing one printer file never mix.
TEST_F(ReliabilityTest, ConcurrentRunsAppendWholeJobs) {
  options_.env = {{"ZENTAVIO_PRINTER", "one.prn"}};
  RunResult single = Sh("printf Hx | exec $Z base.dat >/dev/null", options_);
  ASSERT_EQ(single.status, 0);
  const std::string one = ReadFile(dir_ + "/one.prn");
  ASSERT_EQ(one.size(), 29745u + 4);
  const std::string hardcopy = one.substr(2, 29745);

  options_.env = {{"ZENTAVIO_PRINTER", "shared.prn"}};
  options_.timeoutSeconds = 120;
  RunResult r = Sh("for i in 1 2 3 4 5 6 7 8; do printf HHHx | $Z base.dat >/dev/null & done; wait",
                   options_);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string shared = ReadFile(dir_ + "/shared.prn");
  ASSERT_EQ(shared.size(), 8u * 3 * one.size());
  size_t at = 0, hardcopies = 0, feeds = 0;
  while (at < shared.size()) {
    if (shared[at] == '\n') {
      ++feeds, ++at;
      continue;
    }
    ASSERT_EQ(shared.compare(at, hardcopy.size(), hardcopy), 0)
        << "a hardcopy is broken at byte " << at;
    ++hardcopies;
    at += hardcopy.size();
  }
  EXPECT_EQ(hardcopies, 24u);
  EXPECT_EQ(feeds, 96u);
}

// What one key sends is one job: four runs feeding lines and four feeding
// pages into one file never put a form feed between the two line feeds of
// an L.
TEST_F(ReliabilityTest, ConcurrentLineAndFormFeedsStayWholeJobs) {
  options_.env = {{"ZENTAVIO_PRINTER", "shared.prn"}};
  options_.timeoutSeconds = 120;
  RunResult r =
      Sh("for i in 1 2 3 4; do printf LLLLLLLLLLx | $Z base.dat >/dev/null &"
         " printf FFFFFFFFFFx | $Z base.dat >/dev/null & done; wait",
         options_);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string shared = ReadFile(dir_ + "/shared.prn");
  ASSERT_EQ(shared.size(), 4u * 10 * 2 + 4u * 10);
  for (size_t at = 0; at < shared.size(); at += shared[at] == '\f' ? 1 : 2) {
    ASSERT_TRUE(shared[at] == '\f' || shared.compare(at, 2, "\n\n") == 0)
        << "an L is split at byte " << at;
  }
}

// A printer file that cannot take a job whole keeps none of it: one warning,
// the run goes on, and the file never ends inside a bit image. The file size
// limit is such a failure, not the run's end.
TEST_F(ReliabilityTest, AJobThatDoesNotFitIsLeftOutWhole) {
  options_.env = {{"ZENTAVIO_PRINTER", "p.prn"}};
  RunResult r = Sh("ulimit -f 8; printf LHLx | $Z base.dat >/dev/null; echo $?", options_);
  EXPECT_EQ(r.out, "0\n");
  EXPECT_EQ(r.err,
            "zentavio: printer: cannot write to 'p.prn': File too large; the job left out\n");
  EXPECT_EQ(ReadFile(dir_ + "/p.prn"), "\n\n");
}

// ZENTAVIO_PRINTER=FILE.pdf is replaced whole at the run's end, or left as
// it was.
TEST_F(ReliabilityTest, APrinterPdfThatCannotBeWrittenLeavesTheEarlierOne) {
  WriteFile(dir_ + "/p.pdf", "an earlier document");
  options_.env = {{"ZENTAVIO_PRINTER", "p.pdf"}};
  RunResult r = Sh("ulimit -f 2; printf Hx | $Z base.dat >/dev/null; echo $?", options_);
  EXPECT_EQ(r.out, "0\n");
  EXPECT_EQ(r.err, "zentavio: printer: cannot write 'p.pdf': File too large\n");
  EXPECT_EQ(ReadFile(dir_ + "/p.pdf"), "an earlier document");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"base.dat", "p.pdf"}));
  RunResult written = Sh("printf Hx | $Z base.dat >/dev/null", options_);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(ReadFile(dir_ + "/p.pdf").substr(0, 9), "%PDF-1.4\n");
}

TEST_F(ReliabilityTest, AJobOnAFullDiskIsLeftOutWhole) {
  // A 64 KB file system of its own, made in a user and mount namespace.
  const std::string unshare = testsupport::FindProgram("unshare");
  if (unshare.empty()) GTEST_SKIP() << "no unshare";
  if (testsupport::Run({unshare, "-rm", "true"}).status != 0) {
    GTEST_SKIP() << "no user namespaces here (the file size limit covers the case)";
  }
  options_.env = {{"ZENTAVIO_PRINTER", "small/p.prn"}, {"U", unshare}};
  RunResult r =
      Sh("mkdir small; exec $U -rm sh -c 'mount -t tmpfs -o size=64k tmpfs small &&"
         " head -c 40000 /dev/zero >small/fill && printf LHLx | $Z base.dat >/dev/null;"
         " echo $?; od -An -c small/p.prn'",
         options_);
  EXPECT_EQ(r.out, "0\n  \\n  \\n\n") << r.err;
  EXPECT_EQ(r.err,
            "zentavio: printer: cannot write to 'small/p.prn': No space left on device; the job "
            "left out\n");
}

// A printer FIFO that nobody reads is warned about; the run goes on.
TEST_F(ReliabilityTest, APrinterFifoWithoutAReaderIsWarnedAbout) {
  ASSERT_EQ(mkfifo((dir_ + "/lp").c_str(), 0600), 0);
  options_.env = {{"ZENTAVIO_PRINTER", "lp"}};
  options_.input = "HLFx";
  RunResult r = Sh("exec $Z base.dat", options_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "zentavio: printer: cannot open 'lp': no process reads the FIFO\n");
  struct stat st;
  ASSERT_EQ(lstat((dir_ + "/lp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Output that cannot be written is told, with a status of its own.
TEST_F(ReliabilityTest, OutputWriteErrorsAreToldWithStatus3) {
  if (!MakeFullDevice(dir_ + "/full")) GTEST_SKIP() << "mknod is not allowed here";
  RunResult z = Sh("exec $Z base.dat </dev/null >full", options_);
  EXPECT_EQ(z.status, 3);
  EXPECT_EQ(z.err, "zentavio: cannot write the standard output: No space left on device\n");
  RunResult usage = Sh("exec $Z >full", options_);
  EXPECT_EQ(usage.status, 3);
  RunResult g = Sh("exec $G 5 >full", options_);
  EXPECT_EQ(g.status, 3);
  EXPECT_EQ(g.err, "zentagen: cannot write the values: No space left on device\n");
  RunResult closed = Sh("exec $G 5 >&-", options_);
  EXPECT_EQ(closed.status, 3);
  EXPECT_EQ(closed.err, "zentagen: cannot write the values: Bad file descriptor\n");
  RunResult malformed = Sh("exec $G x", options_);
  EXPECT_EQ(malformed.status, 1) << "a malformed count keeps its status";
  EXPECT_TRUE(IsFullDevice(dir_ + "/full"));
}

// The output's reader gone before the run writes (`| (exec <&-; ...)`),
// started as a shell starts it (SIGPIPE at its default): one line, status
// 3, and the screen image and the printer job are still made.
RunResult RunIntoAClosedPipe(const std::vector<std::string>& argv, const std::string& dir,
                             const std::string& keys) {
  int out[2], in[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(in), 0);
  close(out[0]);
  const std::string errPath = dir + "/err.txt";
  pid_t pid = fork();
  if (pid == 0) {
    testsupport::ResetSignals();
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    setenv("ZENTAVIO_DISPLAY", "none", 1);
    setenv("ZENTAVIO_BEEP", "off", 1);
    setenv("ZENTAVIO_SCREEN", "s.png", 1);
    setenv("ZENTAVIO_PRINTER", "p.prn", 1);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(in[0]);
  EXPECT_EQ(write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = ReadFile(errPath);
  return r;
}

TEST_F(ReliabilityTest, AClosedOutputPipeIsToldWithStatus3AndTheRunGoesOn) {
  RunResult z = RunIntoAClosedPipe({ZENTAVIO_BIN, "base.dat"}, dir_, "Hx");
  EXPECT_EQ(z.status, 3);
  EXPECT_EQ(z.err, "zentavio: cannot write the standard output: Broken pipe\n");
  EXPECT_TRUE(IsWholeImage(dir_ + "/s.png"));
  EXPECT_EQ(ReadFile(dir_ + "/p.prn").size(), 29745u + 4) << "the printer job is whole";

  RunResult g = RunIntoAClosedPipe({ZENTAGEN_BIN, "100000"}, dir_, "");
  EXPECT_EQ(g.status, 3);
  EXPECT_EQ(g.err, "zentagen: cannot write the values: Broken pipe\n");
}

// An output named after the data file, or led to it by a link, never
// replaces it: the run is told, the data file stays.
TEST_F(ReliabilityTest, NoOutputReplacesTheDataFile) {
  ASSERT_EQ(symlink("base.dat", (dir_ + "/link.png").c_str()), 0);
  const struct {
    const char* setting;
    const char* value;
    const char* warning;
  } cases[] = {
      {"ZENTAVIO_SCREEN", "base.dat",
       "zentavio: warning: cannot write the screen image base.dat: it is the file being read\n"},
      {"ZENTAVIO_SCREEN", "link.png",
       "zentavio: warning: cannot write the screen image link.png: it is the file being read\n"},
      {"ZENTAVIO_SCREEN", "./base.dat",
       "zentavio: warning: cannot write the screen image ./base.dat: it is the file being read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    options_.env = {{c.setting, c.value}};
    RunResult r = Sh("exec $Z base.dat </dev/null >/dev/null", options_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.warning);
    EXPECT_EQ(ReadFile(dir_ + "/base.dat"), kBase);
  }
}

// One warning line for each setting whose value is not understood.
TEST_F(ReliabilityTest, BadSettingsAreWarnedAboutOnce) {
  const struct {
    const char* variable;
    const char* value;
    const char* warning;
  } cases[] = {
      {"ZENTAVIO_ENCODING", "garbage", "is not auto, utf8 or sjis; auto is used"},
      {"ZENTAVIO_SCALE", "0", "is not a whole number from 1 to 16; the default is used"},
      {"ZENTAVIO_SCALE", "-1", "is not a whole number from 1 to 16; the default is used"},
      {"ZENTAVIO_SCALE", "17", "is not a whole number from 1 to 16; the default is used"},
      {"ZENTAVIO_SCALE", "abc", "is not a whole number from 1 to 16; the default is used"},
      {"ZENTAVIO_SCALE", "99999999999999999999",
       "is not a whole number from 1 to 16; the default is used"},
      {"ZENTAVIO_BEEP", "loud", "is not on or off; on is used"},
      {"ZENTAVIO_DISPLAY", "off",
       "is not a display (auto, window, terminal, none): chosen as for auto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    RunOptions options = options_;
    // No display and no sound card: a bad value is still told.
    options.env = {
        {"ZENTAVIO_DISPLAY", "auto"}, {c.variable, c.value}, {"SDL_AUDIODRIVER", "dummy"}};
    RunResult r = Sh("unset DISPLAY WAYLAND_DISPLAY; exec $Z base.dat </dev/null", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string("zentavio: warning: ") + c.variable + "=" + c.value + " " +
                         c.warning + "\n");
  }
  for (const char* good :
       {"ZENTAVIO_SCALE=3", "ZENTAVIO_BEEP=on", "ZENTAVIO_ENCODING=", "ZENTAVIO_DISPLAY=auto"}) {
    SCOPED_TRACE(good);
    RunOptions options = options_;
    std::string setting = good;
    options.env = {{"ZENTAVIO_DISPLAY", "auto"},
                   {setting.substr(0, setting.find('=')), setting.substr(setting.find('=') + 1)},
                   {"SDL_AUDIODRIVER", "dummy"}};
    RunResult r = Sh("unset DISPLAY WAYLAND_DISPLAY; exec $Z base.dat </dev/null", options);
    EXPECT_EQ(r.err, "");
  }
}

// A scale larger than the display fits is lowered to what fits
// (16 on a 1280x1024 display would make a window of 10240x7680).
TEST_F(ReliabilityTest, AScaleTooLargeForTheDisplayIsCapped) {
  if (testsupport::FindProgram("xvfb-run").empty()) GTEST_SKIP() << "no xvfb-run";
  options_.env = {{"ZENTAVIO_DISPLAY", "auto"}, {"ZENTAVIO_SCALE", "16"}};
  options_.input = "x";
  options_.timeoutSeconds = 120;
  // (Some versions of xvfb-run send the run's standard error to its output.)
  RunResult r = Sh("exec xvfb-run -a -s '-screen 0 1280x1024x24' $Z base.dat", options_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE((r.err + r.out)
                .find("zentavio: warning: ZENTAVIO_SCALE=16 is more than the display fits; 2 "
                      "is used\n"),
            std::string::npos)
      << r.err;
}

// No sound device is an ordinary case; the audio library says nothing.
TEST_F(ReliabilityTest, AMissingSoundDeviceIsSilent) {
  RunResult reference = Sh("exec $Z base.dat </dev/null", options_);
  options_.env = {
      {"ZENTAVIO_BEEP", "on"}, {"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "nonexistent"}};
  RunResult r = Sh("exec $Z base.dat </dev/null", options_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, reference.out);
}

// The writing end of `fifo`, opened once a reader has the other end; -1
// when none has within the test's patience.
int OpenFifoWriter(const std::string& fifo) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::seconds(testsupport::PtyRun::kPatience);
  while (std::chrono::steady_clock::now() < until) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) return fd;
    usleep(10000);
  }
  return -1;
}

// A data file that is slow to come: the title line shows before.
TEST_F(ReliabilityTest, TheTitleLineShowsWhileTheDataFileIsStillComing) {
  if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string fifo = dir_ + "/slow.dat";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testsupport::PtyOptions options;
  options.dir = dir_;
  options.env = {"ZENTAVIO_ENCODING=sjis"};
  testsupport::PtyRun run({ZENTAVIO_BIN, "slow.dat"}, options);
  // Nothing of the file has come yet, however long the run takes to start.
  EXPECT_TRUE(run.WaitFor("Zentavio  "))
      << "no title line while the file is read: " << run.Output();
  // The writer comes only once the run has opened its end: bytes written
  // before that would vanish with the last end closed, and the run's open
  // would wait for ever.
  const int writer = OpenFifoWriter(fifo);
  ASSERT_GE(writer, 0) << "the run never opened the data file: " << run.Output();
  ASSERT_EQ(write(writer, kBase.data(), kBase.size()), static_cast<ssize_t>(kBase.size()));
  close(writer);
  // The listing's last line: the key loop comes next.
  ASSERT_TRUE(run.WaitFor("  3 6.200E+1")) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("x");
  EXPECT_EQ(run.Wait(), 0) << run.Output();
}

}  // namespace
