// Ends of a run that the user or the machine forces: Ctrl-C and SIGTERM while
// drawing, while waiting for a key and while printing must leave the terminal
// as it was; a printer that fails is warned about once and the run goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/runtime.h"
#include "support/pty.h"
#include "support/run.h"
#include "support/sjis.h"

namespace {

// The usage text's sample: three values, no message.
const std::string kSample =
    "  ' main title     \r\n"
    "  ' X-title        \r\n"
    "  40, 90, 5,1, 6,1' hist\r\n"
    "  40, 90, 5,  0.5 ' paper\r\n"
    "  42,50 62        ' data\r\n";

// The listing's last line: the key loop comes next.
const char kLastListingLine[] = "  3 6.200E+1\r";  // the terminal adds to the line end

// The value-axis title holds a double-byte code that has no glyph, so the
// drawing stops at the glyph prompt and waits for E.
const std::string kNoGlyph =
    "  ' main title\r\n"
    "  ' X \x85\x40 title\r\n"
    "  40, 90, 5,1, 6,1\r\n"
    "  40, 90, 5,  0.5\r\n"
    "  42,50 62\r\n";

// zentavio on a pseudo-terminal, as a user at a plain terminal starts it.
class TerminalRun : public testsupport::PtyRun {
 public:
  TerminalRun(const std::string& dataFile, const std::string& dir,
              const std::vector<std::string>& env = {})
      : PtyRun({ZENTAVIO_BIN, dataFile}, Options(dir, env)) {}

 private:
  static testsupport::PtyOptions Options(const std::string& dir,
                                         const std::vector<std::string>& env) {
    testsupport::PtyOptions options;
    options.dir = dir;
    options.env = {"ZENTAVIO_ENCODING=sjis", "TERM=vt100"};
    options.env.insert(options.env.end(), env.begin(), env.end());
    return options;
  }
};

struct Interrupt {
  const char* name;
  int sig;         // 0: Ctrl-C typed on the terminal
  int statusWant;  // 128 + the signal
};

void PrintTo(const Interrupt& i, std::ostream* os) {
  *os << i.name;
}

const Interrupt kInterrupts[] = {
    {"ctrl-c", 0, 128 + SIGINT},
    {"sigint", SIGINT, 128 + SIGINT},
    {"sigterm", SIGTERM, 128 + SIGTERM},
};

void Interrupt_(TerminalRun& run, const Interrupt& how) {
  if (how.sig == 0)
    run.Type("\x03");
  else
    run.Signal(how.sig);
}

class SignalsTest : public testing::TestWithParam<Interrupt> {
 protected:
  void SetUp() override {
    if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    dir_ = testsupport::TempDir();
    testsupport::WriteFile(dir_ + "/SAMPLE.DAT", kSample);
    testsupport::WriteFile(dir_ + "/NOGLYPH.DAT", kNoGlyph);
  }
  void ExpectEndedAndRestored(TerminalRun& run) {
    EXPECT_EQ(run.Wait(), GetParam().statusWant) << run.Output();
    EXPECT_EQ(run.Settings(), run.SettingsBefore()) << "terminal settings not restored";
  }
  std::string dir_;
};

TEST_P(SignalsTest, WhileDrawingRestoresTheTerminal) {
  TerminalRun run("NOGLYPH.DAT", dir_);
  ASSERT_TRUE(run.WaitFor(" error Kanji code ")) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  Interrupt_(run, GetParam());
  ExpectEndedAndRestored(run);
}

TEST_P(SignalsTest, WhileWaitingForAKeyRestoresTheTerminal) {
  TerminalRun run("SAMPLE.DAT", dir_);
  ASSERT_TRUE(run.WaitFor(kLastListingLine)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  EXPECT_NE(run.Settings(), run.SettingsBefore()) << "the program should own the terminal now";
  Interrupt_(run, GetParam());
  ExpectEndedAndRestored(run);
}

TEST_P(SignalsTest, DuringAHardcopyRestoresTheTerminal) {
  // The printer is a pipe that nobody empties: the hardcopy stops in the
  // middle, with the printer's bytes stuck.
  const std::string fifo = dir_ + "/printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  TerminalRun run("SAMPLE.DAT", dir_, {"ZENTAVIO_PRINTER=" + fifo});
  ASSERT_TRUE(run.WaitFor(kLastListingLine)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("H");
  // The two line feeds before the bands arrive; the first block of bands
  // then no longer fits into the pipe.
  int pending = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(testsupport::PtyRun::kPatience);
  while (pending == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ioctl(reader, FIONREAD, &pending);
  }
  ASSERT_GT(pending, 0) << "the hardcopy did not start";
  ASSERT_EQ(run.Wait(1), -1) << "the hardcopy should be stuck on the full printer pipe";
  Interrupt_(run, GetParam());
  ExpectEndedAndRestored(run);
  close(reader);
}

INSTANTIATE_TEST_SUITE_P(Ways, SignalsTest, testing::ValuesIn(kInterrupts),
                         [](const testing::TestParamInfo<Interrupt>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// A printer that fails: one warning on the standard error, and every key
// after it is still served, so the console shows what a good printer gives.
struct PrinterFault {
  const char* name;
  const char* target;
};

void PrintTo(const PrinterFault& f, std::ostream* os) {
  *os << f.name;
}

class PrinterFaultTest : public testing::TestWithParam<PrinterFault> {};

TEST_P(PrinterFaultTest, IsWarnedAboutOnceAndTheRunGoesOn) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/SAMPLE.DAT", kSample);
  // Three hardcopies are more than a pipe holds, so an early-ending command
  // is seen while the bytes are still going out.
  const std::string keys = "HLFHHx";
  testsupport::RunOptions good;
  good.dir = dir;
  good.input = keys;
  good.env = {{"ZENTAVIO_PRINTER", dir + "/good.prn"}};
  auto reference = testsupport::Run({ZENTAVIO_BIN, "SAMPLE.DAT"}, good);
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.err, "");
  ASSERT_EQ(testsupport::ReadFile(dir + "/good.prn").size(), 3u * (29745 + 4) + 2 + 1);

  testsupport::RunOptions bad = good;
  bad.env = {{"ZENTAVIO_PRINTER", GetParam().target}, {"ZENTAVIO_SCREEN", dir + "/screen.png"}};
  auto result = testsupport::Run({ZENTAVIO_BIN, "SAMPLE.DAT"}, bad);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, reference.out);
  // (A command's own complaint may stand beside it.)
  size_t warnings = 0;
  for (size_t at = result.err.find("zentavio: "); at != std::string::npos;
       at = result.err.find("zentavio: ", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << result.err;
  EXPECT_NE(result.err.find("zentavio: printer: "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("run-time error"), std::string::npos) << result.err;
  EXPECT_EQ(testsupport::ReadFile(dir + "/screen.png").substr(1, 3), "PNG");
}

const PrinterFault kPrinterFaults[] = {
    {"command_that_exits_early", "|false"},
    {"full_disk", "/dev/full"},
    {"missing_command", "|/nonexistent/lp"},
    {"unwritable_place", "/nonexistent/dir/zentavio.prn"},
};

INSTANTIATE_TEST_SUITE_P(Targets, PrinterFaultTest, testing::ValuesIn(kPrinterFaults),
                         [](const testing::TestParamInfo<PrinterFault>& info) {
                           return std::string(info.param.name);
                         });

// Every signal whose default ends the process gives the terminal back first
// and ends with 128 + N, not only INT, TERM, HUP and QUIT (SIGPIPE and
// SIGXFSZ are ignored: the write fails and is told).
struct EndingSignal {
  const char* name;
  int sig;
};

void PrintTo(const EndingSignal& s, std::ostream* os) {
  *os << s.name;
}

const EndingSignal kEndingSignals[] = {
    {"usr1", SIGUSR1},     {"usr2", SIGUSR2}, {"alrm", SIGALRM}, {"xcpu", SIGXCPU},
    {"vtalrm", SIGVTALRM}, {"abrt", SIGABRT}, {"hup", SIGHUP},   {"quit", SIGQUIT},
    {"prof", SIGPROF},     {"rtmin", 0},
};

class EndingSignalTest : public testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignalTest, RestoresTheTerminalAndEndsWith128PlusN) {
  if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/SAMPLE.DAT", kSample);
  const int sig = GetParam().sig ? GetParam().sig : SIGRTMIN;
  TerminalRun run("SAMPLE.DAT", dir);
  ASSERT_TRUE(run.WaitFor(kLastListingLine)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Signal(sig);
  EXPECT_EQ(run.Wait(), 128 + sig) << run.Output();
  EXPECT_EQ(run.Settings(), run.SettingsBefore()) << "terminal settings not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, testing::ValuesIn(kEndingSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// The reproducer as typed: the output's reader goes away after 10 bytes.
// The data file is a pipe the test fills only once the reader is gone, so
// the listing is written to a pipe nobody reads, however the machine
// schedules the two.
TEST(TerminalEndsTest, AReaderThatGoesAwayLeavesTheTerminalAsItWas) {
  if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string dir = testsupport::TempDir();
  const std::string fifo = dir + "/SAMPLE.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  testsupport::PtyOptions options;
  options.dir = dir;
  options.env = {"Z=" ZENTAVIO_BIN};
  // The reader's shell lets go of the pipe before it tells.
  testsupport::PtyRun run({"/bin/sh", "-c",
                           "{ \"$Z\" SAMPLE.DAT; echo status=$? >&2; } | "
                           "{ head -c 10 >/dev/null; exec <&-; echo reader=gone >&2; }"},
                          options);
  ASSERT_TRUE(run.WaitFor("reader=gone")) << run.Output();
  ASSERT_EQ(write(writer, kSample.data(), kSample.size()), static_cast<ssize_t>(kSample.size()));
  close(writer);
  // The run goes on without its output, and ends at a key as ever.
  ASSERT_TRUE(run.WaitFor("zentavio: cannot write the standard output: Broken pipe"))
      << run.Output();
  // With the output gone, nothing shows when the key loop is reached: a
  // key typed while the listing still runs is discarded, so it is typed
  // again until the run takes one.
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  int tries = 0;
  do run.Type("x");
  while (++tries < 30 && run.WaitingForKey(2));
  EXPECT_EQ(run.Wait(), 0) << run.Output();
  EXPECT_NE(run.Output().find("status=3"), std::string::npos) << run.Output();
  EXPECT_EQ(run.Settings(), run.SettingsBefore()) << "terminal settings not restored";
}

// Ctrl-C or SIGTERM while the run's end waits for the printer command: the
// terminal comes back first, and the wait was told.
TEST_P(SignalsTest, WhileWaitingForThePrinterCommandRestoresTheTerminal) {
  TerminalRun run("SAMPLE.DAT", dir_, {"ZENTAVIO_PRINTER=|exec sleep 30"});
  ASSERT_TRUE(run.WaitFor(kLastListingLine)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("H");
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  run.Type("x");
  ASSERT_TRUE(run.WaitFor("zentavio: printer: waiting for 'exec sleep 30' to finish"))
      << run.Output();
  EXPECT_EQ(run.Settings(), run.SettingsBefore()) << "the terminal waits for the printer";
  Interrupt_(run, GetParam());
  ExpectEndedAndRestored(run);
  run.Type("\x03");  // the printer command too, where SIGTERM went to the run alone
}

// A run in the background of a job-control shell: it must not take the
// terminal from the shell, and SIGTERM ends it.
TEST(TerminalEndsTest, ABackgroundRunEndsOnSigterm) {
  if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  if (testsupport::FindProgram("bash").empty()) GTEST_SKIP() << "no bash";
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/SAMPLE.DAT", kSample);
  testsupport::PtyOptions options;
  options.dir = dir;
  options.env = {"Z=" ZENTAVIO_BIN};
  // Waits (bounded) until the run has stopped for the terminal, then ends it.
  testsupport::PtyRun run({testsupport::FindProgram("bash"), "-c",
                           "set -m; \"$Z\" SAMPLE.DAT >/dev/null & "
                           "for i in $(seq 1200); do read -r _ _ st _ </proc/$!/stat; "
                           "[ \"$st\" = T ] && break; sleep 0.05; done; echo state=$st; "
                           "kill -TERM %1; kill -CONT %1; wait %1; echo status=$?"},
                          options);
  ASSERT_TRUE(run.WaitFor("state=T")) << run.Output();
  EXPECT_TRUE(run.WaitFor("status=143")) << run.Output();
  EXPECT_EQ(run.Wait(), 0) << run.Output();
  EXPECT_EQ(run.Settings(), run.SettingsBefore()) << "the background run changed the terminal";
}

// Ctrl-Z gives the user's settings back before the run stops; fg takes the
// program's again, so keys are read at once and not echoed. (Under a
// job-control shell: a run with no shell above it cannot stop.)
TEST(TerminalEndsTest, CtrlZAndFgSwitchTheTerminalsSettings) {
  if (!testsupport::PtyRun::Available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/SAMPLE.DAT", kSample);
  testsupport::PtyOptions options;
  options.dir = dir;
  options.env = {"Z=" ZENTAVIO_BIN, "ZENTAVIO_ENCODING=sjis", "TERM=vt100"};
  testsupport::PtyRun run({"/bin/sh", "-c",
                           "set -m; \"$Z\" SAMPLE.DAT; echo stopped=$?; read line; "
                           "fg %1 >/dev/null; echo status=$?"},
                          options);
  ASSERT_TRUE(run.WaitFor(kLastListingLine)) << run.Output();
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  const std::string own = run.Settings();
  ASSERT_NE(own, run.SettingsBefore());
  run.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.WaitFor("stopped=" + std::to_string(128 + SIGTSTP))) << run.Output();
  EXPECT_EQ(run.Settings(), run.SettingsBefore()) << "stopped with the terminal raw";
  run.Type("\n");  // the shell's read, then fg
  std::string settings;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(testsupport::PtyRun::kPatience);
  while ((settings = run.Settings()) != own && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(settings, own) << "the program's settings did not come back";
  ASSERT_TRUE(run.WaitingForKey()) << run.Output();
  const size_t shown = run.Output().size();
  run.Type("L");
  EXPECT_TRUE(run.WaitingForKey()) << run.Output();
  EXPECT_EQ(run.Output().find('L', shown), std::string::npos) << "the key was echoed";
  run.Type("x");
  EXPECT_TRUE(run.WaitFor("status=0")) << run.Output();
  EXPECT_EQ(run.Wait(), 0) << run.Output();
  EXPECT_EQ(run.Settings(), run.SettingsBefore());
}

// The way whole runs follow one another in one process (the fuzz targets):
// the hooks run at the end as ever, then the trap gets the status.
struct Ended {
  int status;
};
int hookRuns = 0;

TEST(EndProgramTrapTest, RunsTheHooksOnceThenHandsOverTheStatus) {
  hookRuns = 0;
  platform::AddExitHook([] { ++hookRuns; });
  platform::SetEndProgramTrap([](int status) { throw Ended{status}; });
  int status = -1;
  try {
    platform::EndProgram(3);
  } catch (const Ended& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(hookRuns, 1);
  try {
    platform::EndProgram(4);
  } catch (const Ended& e) {
    status = e.status;
  }
  platform::SetEndProgramTrap(nullptr);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(hookRuns, 1) << "the hooks are used up by the first end";
}

}  // namespace
