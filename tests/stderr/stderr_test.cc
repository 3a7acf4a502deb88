// The standard-error text: a string up to its end or its NUL, and a line.
#include "stderr/stderr.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/errcapture.h"

namespace {

TEST(StderrTest, WritesTheTextUpToItsEnd) {
  // No NUL at the end: the array's size alone must stop the writer after "abc".
  std::array<char, 3> full = {'a', 'b', 'c'};
  struct {
    const char* name;
    bool line;
    platform::Chars text;
    std::string err;
  } cases[] = {
      {"string", false, "   VGAHardCopy/x", "   VGAHardCopy/x"},
      {"empty string", false, "", ""},
      {"up to the NUL", false, "ab\0cd", "ab"},
      {"full array", false, full, "abc"},
      {"line", true, "text", "text\r\n"},
      {"empty line", true, "", "\r\n"},
      {"full array line", true, full, "abc\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so texts don't add up. Text() puts the standard error back
    // before the comparison, so a failure message reaches the real one and not the file.
    testsupport::ErrCapture capture;
    if (c.line)
      errstream::WriteErrLine(c.text);
    else
      errstream::WriteErrString(c.text);
    EXPECT_EQ(capture.Text(), c.err);
  }
}

}  // namespace
