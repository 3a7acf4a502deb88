/*
 * Sends bytes to the printer and checks where they arrive and what is warned on standard error.
 * ZENTAVIO_PRINTER names the target: a file, a command after '|', a FIFO or a PDF, with a default
 * file when it is unset or empty; a memory sink can take the bytes instead. The target must be set
 * before the first byte, since nothing is opened until one is sent. Printer state outlives a test,
 * so ResetPrinter runs around each test and between targets.
 */
#include "platform/devices/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/run.h"

namespace {

class PrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPrinter();
    dir = testsupport::TempDir();
  }
  void TearDown() override {
    // The reset comes while the variable still names this test's target; once unset, it would mean
    // zentavio.prn in the current directory.
    platform::ResetPrinter();
    unsetenv("ZENTAVIO_PRINTER");
  }
  static void Target(const std::string& name) { setenv("ZENTAVIO_PRINTER", name.c_str(), 1); }
  static void Send(const std::string& bytes) {
    for (char c : bytes) platform::PrinterByte(static_cast<std::uint8_t>(c));
  }
  // Every byte value, and more than one chunk of them.
  static std::string Many() {
    std::string s;
    // 31 is odd, so every 256 consecutive values of i give each byte value once.
    for (int i = 0; i < 70000; ++i) s.push_back(static_cast<char>(i * 31 % 256));
    return s;
  }

  std::string dir;
};

TEST_F(PrinterTest, FileIsAppendedToAndCreated) {
  const std::string old = dir + "/old.prn", fresh = dir + "/fresh.prn";
  testsupport::WriteFile(old, "before");
  Target(old);
  // The explicit length keeps the NUL in the middle, where a plain literal would be cut off.
  Send(std::string("\x1B@\0\xFF", 4));
  platform::PrinterFlush();
  EXPECT_EQ(testsupport::ReadFile(old), std::string("before\x1B@\0\xFF", 10));
  platform::ResetPrinter();

  Target(fresh);
  Send(Many());
  platform::PrinterClose();
  EXPECT_EQ(testsupport::ReadFile(fresh), Many());
}

TEST_F(PrinterTest, NothingIsOpenedWithoutAByte) {
  Target(dir + "/never.prn");
  // A null pointer with length 0 counts as no byte, so neither this nor the flush and close may
  // create the file.
  platform::PrinterBytes(nullptr, 0);
  platform::PrinterFlush();
  platform::PrinterClose();
  EXPECT_NE(access((dir + "/never.prn").c_str(), F_OK), 0);
}

TEST_F(PrinterTest, UnsetOrEmptyWritesZentavioPrnInTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  unsetenv("ZENTAVIO_PRINTER");
  Send("ab");
  // The reset delivers "ab" and lets go of the target. The next byte opens it anew and appends,
  // which gives "abcd".
  platform::ResetPrinter();
  Target("");
  Send("cd");
  platform::ResetPrinter();
  // The current directory belongs to the whole process, so it is put back before the result is
  // checked.
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/zentavio.prn"), "abcd");
}

TEST_F(PrinterTest, PipeCommandGetsEveryByteInOrder) {
  const std::string file = dir + "/piped.prn";
  Target("|cat > '" + file + "'");
  Send(Many());
  platform::PrinterFlush();
  // A flush must leave the command running: '>' empties the file at each start, so a second `cat`
  // would leave only "end".
  Send("end");
  testing::internal::CaptureStderr();
  // The close has to wait for the command to finish, because the file is read right afterwards.
  platform::PrinterClose();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testsupport::ReadFile(file), Many() + "end");
}

TEST_F(PrinterTest, UnopenableTargetWarnsOnceAndDropsTheBytes) {
  Target(dir + "/no/such/dir/lp0");
  testing::internal::CaptureStderr();
  Send("abc");
  platform::PrinterFlush();
  // The target has already failed, so these bytes are dropped without another attempt that would
  // warn again.
  Send(Many());
  platform::PrinterFlush();
  platform::PrinterClose();
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "zentavio: printer: cannot open '" + dir + "/no/such/dir/lp0': No such file or directory\n");
}

TEST_F(PrinterTest, CommandThatEndsEarlyWarnsOnceAndTheRunGoesOn) {
  // A short stream fits the pipe and only the exit status tells; a long
  // one meets the closed pipe.
  for (const std::string& bytes : {std::string("\x0A"), Many() + Many()}) {
    platform::ResetPrinter();
    // `false` exits with status 1 and reads nothing, so both ways of noticing the failure can
    // occur.
    Target("|false");
    testing::internal::CaptureStderr();
    Send(bytes);
    platform::PrinterFlush();
    Send(bytes);
    platform::PrinterFlush();
    platform::PrinterClose();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("zentavio: printer: ", 0), 0u) << err;
    // The failure may show at a flush or at the close; one newline in all of the captured text
    // proves that it was reported once.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// A FIFO target is no regular file: a reader that goes must not end the run
// by SIGPIPE, whose default is restored around each write; a regular file
// leaves SIGPIPE's action alone.
TEST_F(PrinterTest, FifoWhoseReaderGoesWarnsAndTheRunGoesOn) {
  const std::string fifo = dir + "/lp.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // This runs in a child process, because a SIGPIPE would kill it. The reader is opened first and
  // without blocking, so it does not wait for a writer and the printer finds a reader on the other
  // end. The child exits with 0 only if both bytes arrived and SIGPIPE still has its default
  // action after the failed write.
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_DFL);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        Target(fifo);
        Send("\x1B@");
        platform::PrinterFlush();
        char got[8] = {};
        const bool read = ::read(reader, got, sizeof got) == 2 && got[0] == 0x1B && got[1] == '@';
        close(reader);
        Send("\x0C");
        platform::PrinterFlush();  // EPIPE: warned, the bytes dropped
        struct sigaction now;
        sigaction(SIGPIPE, nullptr, &now);
        _exit(read && now.sa_handler == SIG_DFL ? 0 : 1);
      },
      testing::ExitedWithCode(0), "zentavio: printer: cannot write to '.*': Broken pipe");
}

TEST_F(PrinterTest, MissingCommandWarns) {
  // Blanks after the '|' do not make a command.
  Target("|  ");
  testing::internal::CaptureStderr();
  Send("x");
  platform::PrinterClose();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zentavio: printer: no command after '|' in ZENTAVIO_PRINTER\n");
}

TEST_F(PrinterTest, MemorySinkTakesTheBytesInstead) {
  const std::string file = dir + "/target.prn";
  Target(file);
  Send("1");
  std::string memory;
  // "1" was sent before the switch and must reach the file even if it is still buffered; "4"
  // follows it there once the sink is removed.
  platform::PrinterToMemory(&memory);
  Send("23");
  platform::PrinterFlush();
  platform::PrinterToMemory(nullptr);
  Send("4");
  platform::PrinterClose();
  EXPECT_EQ(memory, "23");
  EXPECT_EQ(testsupport::ReadFile(file), "14");
}

TEST_F(PrinterTest, BlocksAndSingleBytesKeepTheirOrder) {
  const std::string many = Many();
  const auto block = [](const std::string& bytes) {
    platform::PrinterBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  };
  // Single bytes come right before each block, so a block that overtook bytes still waiting in a
  // buffer would change the result. The empty block must alter nothing.
  const auto sendMixed = [&] {
    Send("a");
    block(many);
    block("");
    Send("bc");
    block(std::string(4095, 'x'));
    Send("d");
    block("ef");
    platform::PrinterFlush();
  };
  const std::string expected = "a" + many + "bc" + std::string(4095, 'x') + "def";
  for (const std::string& target : {dir + "/mixed.prn", "|cat > '" + dir + "/piped.prn'"}) {
    platform::ResetPrinter();
    Target(target);
    sendMixed();
    // The close completes this target, so both files can be read after the loop.
    platform::PrinterClose();
  }
  EXPECT_EQ(testsupport::ReadFile(dir + "/mixed.prn"), expected);
  EXPECT_EQ(testsupport::ReadFile(dir + "/piped.prn"), expected);

  std::string memory;
  platform::PrinterToMemory(&memory);
  sendMixed();
  platform::PrinterToMemory(nullptr);
  EXPECT_EQ(memory, expected);
}

}  // namespace

namespace {

// A maker that shows what it was given: the run's bytes, whole and once.
std::string EchoDocument(std::string_view bytes, std::vector<std::string>& warnings) {
  // Each warning is expected on standard error behind the target's path. The brackets show exactly
  // which bytes the maker received, so a second call or a missing part would be visible.
  warnings = {"a warning of the layout"};
  return "document of [" + std::string(bytes) + "]";
}

TEST_F(PrinterTest, APdfTargetGetsTheRunsBytesLaidOutAtTheEnd) {
  platform::SetPrinterDocumentMaker(EchoDocument);
  // The upper-case extension shows that the choice of a PDF ignores case.
  const std::string file = dir + "/p.PDF";
  testsupport::WriteFile(file, "an earlier document");
  Target(file);
  testing::internal::CaptureStderr();
  Send("\n\n");
  // A flush does not lay out the document, as more bytes may follow. The earlier file stays whole
  // until the close, which then replaces it instead of appending.
  platform::PrinterFlush();
  EXPECT_EQ(testsupport::ReadFile(file), "an earlier document") << "written before the end";
  Send("\f");
  platform::PrinterFlush();
  platform::PrinterClose();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zentavio: printer: " + file + ": a warning of the layout\n");
  EXPECT_EQ(testsupport::ReadFile(file), "document of [\n\n\f]");
  EXPECT_EQ(platform::PrinterDestination(), file);

  // A program that lays out nothing: the target fails, the file stays.
  platform::ResetPrinter();
  // Clearing the maker sets up the failure below and also keeps EchoDocument from serving later
  // tests.
  platform::SetPrinterDocumentMaker(nullptr);
  testing::internal::CaptureStderr();
  Send("\n");
  platform::PrinterClose();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zentavio: printer: '" + file + "': this program makes no PDF\n");
  EXPECT_EQ(testsupport::ReadFile(file), "document of [\n\n\f]");
}

}  // namespace
