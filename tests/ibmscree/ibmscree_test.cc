// The console helpers of ibmscree: the cursor sequence and the beep (through
// a sound driver that writes a file, and with no sound at all).
#include "ibmscree/ibmscree.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "support/console_capture.h"
#include "support/run.h"

namespace {

TEST(IbmscreeTest, GotoXYWritesTheCursorSequence) {
  struct {
    std::uint16_t x, y;
    std::string bytes;
  } cases[] = {
      {0, 0, "\x1b[1;1f"}, {20, 0, "\x1b[1;21f"},   {9, 9, "\x1b[10;10f"},   {8, 0, "\x1b[1;9f"},
      {0, 3, "\x1b[4;1f"}, {98, 98, "\x1b[99;99f"}, {79, 29, "\x1b[30;80f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(1));
    testsupport::ConsoleCapture capture;
    ibmscree::GotoXY(c.x, c.y);
    EXPECT_EQ(capture.Text(), c.bytes);
  }
  // On a terminal the sequence passes as it is.
  testsupport::ConsoleCapture capture({true, true});
  ibmscree::GotoXY(20, 0);
  ibmscree::WriteConsoleChar('A');
  EXPECT_EQ(capture.Text(), "\x1b[1;21fA");
}

using Clock = std::chrono::steady_clock;

long Milliseconds(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Instant: the beep never waits, which a count of this thread's waits shows
// whatever the machine's load (a clock would not).
TEST(BeepTest, OffIsSilentAndInstant) {
  setenv("ZENTAVIO_BEEP", "off", 1);
  ibmscree::Beep();  // its code paged in: a page read would count as a wait
  rusage before{}, after{};
  ASSERT_EQ(getrusage(RUSAGE_THREAD, &before), 0);
  ibmscree::Beep();
  ASSERT_EQ(getrusage(RUSAGE_THREAD, &after), 0);
  EXPECT_EQ(after.ru_nvcsw, before.ru_nvcsw) << "the beep waited";
}

TEST(BeepTest, ReturnsAfterTheTone) {
  unsetenv("ZENTAVIO_BEEP");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (int i = 0; i < 2; ++i) {
    auto start = Clock::now();
    ibmscree::Beep();
    EXPECT_GE(Milliseconds(Clock::now() - start), 200);
  }
  setenv("ZENTAVIO_BEEP", "off", 1);
}

// A load whose message beeps once.
const std::string kOneBeep = "T\r\nX\r\n40 90 5 1 6 1 40 90 5 3\r\n42 50 62\r\n";

TEST(BeepTest, SoundsASquareWaveOf1000Hz) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/B.DAT", kOneBeep);
  testsupport::RunOptions options;
  options.dir = dir;
  options.env = {{"ZENTAVIO_BEEP", "on"},
                 {"SDL_AUDIODRIVER", "disk"},
                 {"SDL_DISKAUDIOFILE", dir + "/beep.raw"},
                 {"SDL_DISKAUDIODELAY", "1"}};
  auto result = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, options);
  EXPECT_EQ(result.status, 0);
  std::string raw = testsupport::ReadFile(dir + "/beep.raw");
  std::vector<std::int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  // 48000 samples a second: half periods of 24 samples, 200 ms in all.
  size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  size_t start = i;
  size_t halfPeriods = 0;
  while (i < samples.size() && samples[i] != 0) {
    size_t run = 0;
    std::int16_t level = samples[i];
    while (i < samples.size() && samples[i] == level) ++i, ++run;
    EXPECT_EQ(run, 24u) << "at sample " << i;
    if (run != 24u) break;
    ++halfPeriods;
  }
  EXPECT_EQ(halfPeriods, 400u);
  EXPECT_EQ(i - start, 9600u);
}

TEST(BeepTest, NoSoundDeviceIsNoError) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/B.DAT", kOneBeep);
  testsupport::RunOptions quiet;
  quiet.dir = dir;
  auto reference = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, quiet);
  testsupport::RunOptions options = quiet;
  options.env = {{"ZENTAVIO_BEEP", "on"}, {"SDL_AUDIODRIVER", "no-such-driver"}};
  auto result = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, reference.out);
}

}  // namespace
