// zentaprint as a user runs it: options, files, pipes, and what it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::WriteFile;

// Takes ints because bytes above 7Fh would be a narrowing error in a list of signed chars, and
// appends one by one so that zero bytes are kept, where a C string would end.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A small job: ESC @, one band of 4 columns, a line feed.
const std::string kJob = B(
    {0x1B, 0x40, 0x1B, 0x2A, 33, 4, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x80, 0x80, 0x80, 0x0A});

class ZentaprintTest : public testing::Test {
 protected:
  // Runs before each test, so every test starts with its own directory holding only job.prn.
  void SetUp() override {
    dir_ = testsupport::TempDir();
    options_.dir = dir_;
    WriteFile(dir_ + "/job.prn", kJob);
  }
  // Runs the program with options_ as they stand at the call, so a test sets input or env first.
  // File names in args are relative to dir_.
  RunResult Zentaprint(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ZENTAPRINT_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::Run(argv, options_);
  }
  std::string dir_;
  RunOptions options_;
};

TEST_F(ZentaprintTest, BadOptionsAndFilesAreOneLineAndStatus1) {
  // The name ends in .pdf so that it gets past the check of the output's ending and reaches the
  // one that compares output and input.
  WriteFile(dir_ + "/same.pdf", "not a job");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--paper", "a3", "job.prn"}, "zentaprint: --paper a3: a4 or letter\n"},
      {{"-o", "out.txt", "job.prn"}, "zentaprint: out.txt: the output ends in .pdf or .png\n"},
      {{"job.prn", "-o"}, "zentaprint: -o wants a value\n"},
      {{"--wide", "job.prn"}, "zentaprint: unknown option --wide (see zentaprint --help)\n"},
      {{"job.prn", "job.prn"}, "zentaprint: one job at a time: job.prn (see zentaprint --help)\n"},
      {{"-o", "o.pdf", "missing.prn"},
       "zentaprint: missing.prn: cannot read: No such file or directory\n"},
      {{"-o", "same.pdf", "same.pdf"},
       "zentaprint: same.pdf: is the job itself; give another output\n"},
      {{"-o", "nowhere/o.pdf", "job.prn"},
       "zentaprint: nowhere/o.pdf: cannot write: No such file or directory (in nowhere)\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Zentaprint(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
  // The refusal has to come before the output is opened, or the job would have been emptied by
  // then.
  EXPECT_EQ(ReadFile(dir_ + "/same.pdf"), "not a job");
}

TEST_F(ZentaprintTest, HelpAndVersion) {
  RunResult help = Zentaprint({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the usage line and leaves the rest free.
  EXPECT_EQ(help.out.rfind(
                "usage: zentaprint [--paper a4|letter] [-o OUT.pdf|OUT.png] [FILE.prn|-]\n", 0),
            0u);
  RunResult version = Zentaprint({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zentaprint " ZENTAVIO_VERSION "\n");
}

TEST_F(ZentaprintTest, AJobFromAPipeBecomesAPdfOnTheStandardOutput) {
  // Without arguments the job comes from the standard input and the PDF goes to the standard
  // output.
  options_.input = kJob;
  RunResult r = Zentaprint({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("%PDF-1.4\n", 0), 0u);
  WriteFile(dir_ + "/piped.pdf", r.out);
  // qpdf reads the file independently and checks its structure; it returns 0 only when it has
  // neither errors nor warnings.
  RunResult check =
      testsupport::Run({testsupport::FindProgram("qpdf"), "--check", dir_ + "/piped.pdf"});
  EXPECT_EQ(check.status, 0) << check.out;
  // The same bytes from a file make the same document but for its title.
  RunResult fromFile = Zentaprint({"-o", "file.pdf", "job.prn"});
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  // The title comes from the job's file name, which a pipe does not have.
  EXPECT_NE(ReadFile(dir_ + "/file.pdf").find("/Title (job.prn)"), std::string::npos);
}

TEST_F(ZentaprintTest, PngPagesEachInAFileOfItsOwn) {
  // The form feed between the two copies ends the first page. The first file keeps the name given,
  // and the second gets -2 before its ending.
  WriteFile(dir_ + "/two.prn", kJob + "\f" + kJob);
  RunResult r = Zentaprint({"-o", "page.png", "two.prn"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"/page.png", "/page-2.png"}) {
    const std::string png = ReadFile(dir_ + name);
    // The 8 bytes of signature and the 25 of the IHDR chunk make 33. Fewer would make the substr
    // below throw or compare too little, so the test stops here.
    ASSERT_GT(png.size(), 33u) << name;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // IHDR: 2976 x 4208 (A4 at 360 dots an inch), 1-bit palette.
    EXPECT_EQ(png.substr(16, 10), B({0, 0, 0x0B, 0xA0, 0, 0, 0x10, 0x70, 1, 3})) << name;
  }
  RunResult letter = Zentaprint({"--paper", "letter", "-o", "letter.png", "job.prn"});
  EXPECT_EQ(letter.status, 0) << letter.err;
  // 0BF4h = 3060 and 0F78h = 3960, which is 8.5 by 11 inches at 360 dots an inch.
  EXPECT_EQ(ReadFile(dir_ + "/letter.png").substr(16, 8), B({0, 0, 0x0B, 0xF4, 0, 0, 0x0F, 0x78}));
}

TEST_F(ZentaprintTest, UnknownBytesAreWarnedOnceEachWithTheirOffset) {
  // kJob is 20 bytes long, so after the two 7s the ESC Q stands at offset 22. The 7 at 24 is of a
  // kind already reported and adds no line. The last command, at 25, promises 9 columns of 3 bytes
  // but brings one byte, not enough for a single column.
  WriteFile(dir_ + "/odd.prn", B({7, 7}) + kJob + B({0x1B, 'Q', 7, 0x1B, 0x2A, 33, 9, 0, 1}));
  RunResult r = Zentaprint({"-o", "odd.pdf", "odd.prn"});
  // Unknown bytes are only warnings: the document is still written and the status stays 0.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.err,
      "zentaprint: warning: odd.prn: offset 0: byte 07h unknown, skipped (and any more of it)\n"
      "zentaprint: warning: odd.prn: offset 22: ESC 51h unknown, skipped (and any more of it)\n"
      "zentaprint: warning: odd.prn: offset 25: the bytes end inside ESC * 33 (0 of 9 "
      "columns drawn)\n");
  RunResult empty = testsupport::Run({ZENTAPRINT_BIN, "-o", dir_ + "/e.pdf", "/dev/null"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err, "zentaprint: warning: /dev/null: no printer bytes; one blank page\n");
}

// What the user had is replaced whole or not at all.
TEST_F(ZentaprintTest, AFailedWriteLeavesTheEarlierFileAsItWas) {
  WriteFile(dir_ + "/out.pdf", "an earlier document");
  // Bands of dots that compress badly: a document far over the limit.
  std::string job = B({0x1B, 0x40, 0x1B, 0x33, 24});
  // A fixed seed again, so the document has the same size on every run.
  std::uint32_t noise = 1;
  for (int band = 0; band < 40; ++band) {
    // The column count goes low byte first: 1400 = 120 + 5 × 256. Each column takes 3 bytes, hence
    // the 4200 bytes of the loop below.
    job += B({0x1B, 0x2A, 39, 1400 % 256, 1400 / 256});
    for (int i = 0; i < 3 * 1400; ++i) {
      noise = noise * 1103515245u + 12345u;
      // Uses the top byte, as the low bits of this generator repeat after short periods and would
      // compress well.
      job.push_back(static_cast<char>(noise >> 24));
    }
    job += "\n";
  }
  WriteFile(dir_ + "/noise.prn", job);
  options_.env = {{"P", ZENTAPRINT_BIN}};
  // The limit set in the shell passes on to the program, and exec puts the program in the shell's
  // place, so the status is its own. Writing past the limit raises SIGXFSZ, which kills a process
  // by default; the message expected below can appear only if the program outlives that signal.
  RunResult r =
      testsupport::Run({"/bin/sh", "-c", "ulimit -f 16; exec $P -o out.pdf noise.prn"}, options_);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zentaprint: out.pdf: cannot write: File too large\n");
  EXPECT_EQ(ReadFile(dir_ + "/out.pdf"), "an earlier document");
  // The same job without the limit succeeds and replaces the file, which shows that the limit
  // alone caused the failure.
  RunResult unlimited = Zentaprint({"-o", "out.pdf", "noise.prn"});
  EXPECT_EQ(unlimited.status, 0) << unlimited.err;
  // Over 16 KB, so the document exceeds the limit whether the shell counts in blocks of 512 or
  // 1024 bytes.
  EXPECT_GT(ReadFile(dir_ + "/out.pdf").size(), 16u * 1024);
}

}  // namespace
