/*
 * Tests the value generator from the inside out: raw draws and the table behind them, the text of
 * one value, the parsing of the count, and last the built program run as a child process. The
 * generator tests share one global state, so the number of draws made before a check decides its
 * result, and the fixture clears that state before each of them. The program tests can compare
 * exact bytes because a run starts from a fixed seed.
 */
#include "zentagen/zentagen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "support/run.h"
#include "support/sjis.h"

namespace {

using zentagen::CountStatus;

// The state is global, so without the reset a test would go on from the draws of the one before it
// and depend on the run order.
class GeneratorTest : public testing::Test {
 protected:
  // An empty state counts as unseeded: the next draw fills the table first.
  void SetUp() override { zentagen::generator = {}; }
};

// No SeedRandom here. The ten numbers hold only if the first RandomInt on the empty state seeds it
// and always does so with the same seed.
TEST_F(GeneratorTest, FirstDrawsSeedThemselves) {
  const int expected[] = {683, 68, 458, 645, 223, 801, 485, 101, 255, 590};
  for (int e : expected) EXPECT_EQ(zentagen::RandomInt(1000), e);
}

// Seed 0 makes the sequence easy to follow: x1 = 0 * 0xBB40E62D + 17 = 17. The table keeps the
// upper 16 bits, so the first word is 17 >> 16 = 0.
TEST_F(GeneratorTest, SeedFillsTheTableFromTheCongruentialSequence) {
  zentagen::SeedRandom(0);
  EXPECT_EQ(zentagen::generator.j, 54);
  EXPECT_EQ(zentagen::generator.k, 23);
  // x1 = 17, x2 = 17 * 0xBB40E62D + 17 mod 2^32.
  EXPECT_EQ(zentagen::generator.table[0], 0);
  // By hand: 17 * 3141592621 + 17 leaves 1867467022 mod 2^32, and its upper half is 28495.
  EXPECT_EQ(zentagen::generator.table[1],
            static_cast<std::uint16_t>((17u * 0xBB40E62Du + 17u) >> 16));

  // The draw after seeding steps both positions down and adds the words.
  const auto tj = zentagen::generator.table[53];
  // Both words are read before the draw, at the positions it will step to: 54 to 53 and 23 to 22.
  // The draw may overwrite one of them.
  const auto tk = zentagen::generator.table[22];
  EXPECT_EQ(zentagen::RandomInt(0), static_cast<std::uint16_t>(tj + tk));
  EXPECT_EQ(zentagen::generator.j, 53);
  EXPECT_EQ(zentagen::generator.k, 22);
}

// From 54 and 23 the distance is 31, and it stays so modulo 55 through each wrap: after 24 draws j
// is 30 and k is 54, and 30 - 54 + 55 = 31.
TEST_F(GeneratorTest, PositionsWrapAndKeepTheirDistance) {
  zentagen::SeedRandom(1);
  // 200 draws take both positions round the 55 words more than three times.
  for (int i = 0; i < 200; ++i) {
    zentagen::RandomInt(7);
    const auto& g = zentagen::generator;
    ASSERT_EQ((g.j - g.k + 55) % 55, 31);
    ASSERT_TRUE(g.j != 0 || g.k != 0);
  }
}

TEST_F(GeneratorTest, BoundZeroGivesTheWholeWordAndOtherBoundsTheRemainder) {
  zentagen::SeedRandom(99);
  // A copy of the whole state, put back below so that the second call repeats the same draw with
  // another bound.
  const auto saved = zentagen::generator;
  const auto word = zentagen::RandomInt(0);
  zentagen::generator = saved;
  EXPECT_EQ(zentagen::RandomInt(1000), word % 1000);
}

// A value text is six characters wide with one decimal, padded with blanks on the left.
TEST_F(GeneratorTest, ValueTextsOfTheFirstValues) {
  const char* expected[] = {"  85.1", " 104.2", "  91.6", "  96.8", "  88.7"};
  for (const char* e : expected) EXPECT_EQ(zentagen::NextValueText(), e);
}

TEST(GetCountTest, AcceptsSignedDecimalIntegersOnly) {
  const struct {
    const char* argument;
    CountStatus status;
    // Compared for kOk only. Zero and negative numbers are well formed and come back as -1,
    // however long they are, while a positive number past 2147483647 is malformed.
    std::int32_t n;
  } cases[] = {
      {"5", CountStatus::kOk, 5},
      {"+3", CountStatus::kOk, 3},
      {"-3", CountStatus::kOk, -1},
      {"0", CountStatus::kOk, -1},
      {"-0", CountStatus::kOk, -1},
      {"007", CountStatus::kOk, 7},
      {"32767", CountStatus::kOk, 32767},
      {"32768", CountStatus::kOk, 32768},
      {"2147483647", CountStatus::kOk, 2147483647},
      {"-99999999999999999999", CountStatus::kOk, -1},
      {"2147483648", CountStatus::kMalformed, 0},
      {"99999999999999999999999", CountStatus::kMalformed, 0},
      {"3x", CountStatus::kMalformed, 0},
      {"x", CountStatus::kMalformed, 0},
      {"1.5", CountStatus::kMalformed, 0},
      {"+", CountStatus::kMalformed, 0},
      {"-", CountStatus::kMalformed, 0},
      {"", CountStatus::kMalformed, 0},
      {" 5", CountStatus::kMalformed, 0},
      {"+-5", CountStatus::kMalformed, 0},
  };
  for (const auto& c : cases) {
    const char* argv[] = {"zentagen", c.argument};
    const auto count = zentagen::GetCount(2, argv);
    EXPECT_EQ(count.status, c.status) << '"' << c.argument << '"';
    if (c.status == CountStatus::kOk) {
      EXPECT_EQ(count.n, c.n) << '"' << c.argument << '"';
    }
  }
}

TEST(GetCountTest, LooksAtTheFirst45CharactersOnly) {
  // 46 characters: the 3 is the 45th and the x the 46th. Were the x looked at, the argument would
  // be malformed.
  const std::string cut = std::string(44, '0') + "3" + "x";
  const char* argv[] = {"zentagen", cut.c_str(), "ignored"};
  const auto count = zentagen::GetCount(3, argv);
  EXPECT_EQ(count.status, CountStatus::kOk);
  EXPECT_EQ(count.n, 3);

  const char* none[] = {"zentagen"};
  EXPECT_EQ(zentagen::GetCount(1, none).status, CountStatus::kMissing);
}

const std::string kCrLf = "\r\n";

TEST(ZentagenProgramTest, FiveValuesMakeOneLine) {
  const auto r = testsupport::Run({ZENTAGEN_BIN, "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "  85.1 104.2  91.6  96.8  88.7\r\n");
  EXPECT_EQ(r.out.size(), 32u);
  EXPECT_EQ(r.err, "");
}

// 27 values take 5 * 32 bytes for the full lines, 2 for the empty line and 2 * 6 for the rest, 174
// in all.
TEST(ZentagenProgramTest, LinesOfFiveAndAnEmptyLineAfter25) {
  const auto r = testsupport::Run({ZENTAGEN_BIN, "27"});
  EXPECT_EQ(r.status, 0);
  // Five lines of 30 characters, the empty line, two values with no line end.
  ASSERT_EQ(r.out.size(), 5 * 32 + 2 + 12);
  // A line starts at a multiple of 32, and its line end sits 30 characters on.
  for (int line = 0; line < 5; ++line) EXPECT_EQ(r.out.substr(line * 32 + 30, 2), kCrLf) << line;
  EXPECT_EQ(r.out.substr(160, 2), kCrLf);
  EXPECT_EQ(r.out.find('\n', 162), std::string::npos);
  EXPECT_EQ(r.out.substr(0, 30), "  85.1 104.2  91.6  96.8  88.7");

  // The first 27 values of a longer run are the same: a fixed seed.
  const auto longer = testsupport::Run({ZENTAGEN_BIN, "50"});
  EXPECT_EQ(longer.out.substr(0, r.out.size()), r.out);
  // A full last block gets its empty line too: 2 * 162 = 324 bytes.
  EXPECT_EQ(longer.out.size(), 2 * (5 * 32 + 2));
}

// The error line goes to the standard output, and the standard error stays empty. A missing count
// is no error: status 0 and no output.
TEST(ZentagenProgramTest, ArgumentsThatWriteNothingOrTheErrorLine) {
  const std::string error = testsupport::Sjis("  データ形式に誤りがある") + kCrLf;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{}, 0, ""},
      {{"-3"}, 0, ""},
      {{"0"}, 0, ""},
      {{"3x"}, 1, error},
      {{"+"}, 1, error},
      {{"-"}, 1, error},
      {{"2.5"}, 1, error},
      {{"2147483648"}, 1, error},
      {{"+3"}, 0, "  85.1 104.2  91.6"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {ZENTAGEN_BIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = testsupport::Run(argv);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, "") << what;
  }
}

std::vector<double> Values(const std::string& out) {
  std::vector<double> values;
  std::istringstream in(out);
  std::string token;
  while (in >> token) values.push_back(std::stod(token));
  return values;
}

TEST(ZentagenProgramTest, ThousandValuesLookNormal) {
  const auto r = testsupport::Run({ZENTAGEN_BIN, "1000"});
  ASSERT_EQ(r.status, 0);
  // 40 blocks of five lines and an empty line.
  EXPECT_EQ(r.out.size(), 40u * (5 * 32 + 2));
  std::vector<double> values;
  values = Values(r.out);
  ASSERT_EQ(values.size(), 1000u);
  double sum = 0, squares = 0;
  for (double v : values) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 199.8);
    sum += v;
  }
  const double mean = sum / 1000;
  for (double v : values) squares += (v - mean) * (v - mean);
  // The divisor is n - 1 = 999, as the mean comes from the same values.
  const double sd = std::sqrt(squares / 999);
  // The standard error of this mean is about 5.77 / sqrt(1000) = 0.18, so 0.6 leaves more than
  // three of them.
  EXPECT_NEAR(mean, 99.85, 0.6);
  EXPECT_NEAR(sd, 5.77, 0.6);
}

// In a signed 16-bit count 40000 would turn into -25536 and write nothing. 40000 / 25 gives the
// 1600 blocks.
TEST(ZentagenProgramTest, CountsBeyond16BitsAreWrittenInFull) {
  const auto r = testsupport::Run({ZENTAGEN_BIN, "40000"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), 1600u * (5 * 32 + 2));
  EXPECT_EQ(r.out.substr(0, 30), "  85.1 104.2  91.6  96.8  88.7");
}

}  // namespace
