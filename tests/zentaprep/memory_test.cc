// zentaprep keeps only the column it reads: a million-row input stays
// within 32 MB, measured as the child's peak resident memory (wait4).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/run.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query stands in an #if of its own because a preprocessor without __has_feature could not
// parse it on the line that tests for its existence.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Linux reports ru_maxrss in kilobytes, so the bound is in the same unit.
constexpr long kBoundKilobytes = 32 * 1024;

struct Peak {
  int status;
  long kilobytes;
};

// Sends the child's standard error to a file and its output to /dev/null, so no pipe can fill up
// while the parent only waits.
Peak RunMeasured(const std::string& input, const std::string& err) {
  const pid_t pid = fork();
  if (pid == 0) {
    testsupport::ResetSignals();
    const int out = open("/dev/null", O_WRONLY);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit, not exit: the forked copy must not flush the stdio buffers or run the exit handlers
    // it shares with the test program.
    if (out < 0 || errFd < 0) _exit(127);
    dup2(out, 1);
    dup2(errFd, 2);
    execl(ZENTAPREP_BIN, ZENTAPREP_BIN, input.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Gives the usage of this one child; RUSAGE_CHILDREN would give the largest of all children so
  // far, and the second run could hide behind the first.
  wait4(pid, &status, 0, &usage);
  // A child killed by a signal counts as 128 plus its number, as in a shell, so it never looks
  // like success.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

TEST(MemoryTest, AMillionRowsWithin32Megabytes) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory is no measure";
  const std::string dir = testsupport::TempDir();
  const std::string sparse = dir + "/sparse.csv", full = dir + "/full.csv";
  // The column holds 500 values among a million rows: every row is read.
  std::FILE* f = std::fopen(sparse.c_str(), "w");
  std::FILE* g = std::fopen(full.c_str(), "w");
  ASSERT_TRUE(f && g);
  std::fputs("No.,名前,測定値 mm,備考\n", f);
  std::fputs("No.,測定値 mm\n", g);
  for (int i = 1; i <= 1000000; ++i) {
    if (i <= 500) {
      std::fprintf(f, "%d,Sample %d,%d.%d,ok\n", i, i, 40 + i % 17, i % 10);
    } else {
      std::fprintf(f, "%d,Sample %d,,ok\n", i, i);
    }
    std::fprintf(g, "%d,%d.%d\n", i, 40 + i % 17, i % 10);
  }
  // Both files must be closed before the runs, or their last buffers would be missing from the
  // disk.
  std::fclose(f);
  std::fclose(g);

  const Peak read = RunMeasured(sparse, dir + "/sparse.err");
  EXPECT_EQ(read.status, 0) << testsupport::ReadFile(dir + "/sparse.err");
  // 1000000 rows less the 500 with a value.
  EXPECT_NE(testsupport::ReadFile(dir + "/sparse.err").find("999500 missing values skipped"),
            std::string::npos);
  EXPECT_LE(read.kilobytes, kBoundKilobytes);

  // More than 1001 values: it stops at the 1002nd, as it says.
  const Peak refused = RunMeasured(full, dir + "/full.err");
  // The 1002nd value has i = 1002 and stands on row 1003 after the header: 40 + 1002 % 17 = 56 and
  // 1002 % 10 = 2 make the 56.2 quoted in the message.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(testsupport::ReadFile(dir + "/full.err"),
            "zentaprep: " + full + ": row 1003: \"56.2\": more than 1001 values\n");
  EXPECT_LE(refused.kilobytes, kBoundKilobytes);
  std::printf("peak memory: %ld KB reading a million rows, %ld KB refusing them\n", read.kilobytes,
              refused.kilobytes);
}

}  // namespace
