/*
 * Checks the conversions between doubles and 16-bit integers, first on fixed values, then by
 * comparing RoundInt with RoundIntInModel over many doubles, and last for values out of range. The
 * comparison needs a fault as a result it can compare, so it installs a trap that throws, and
 * Outcome turns either ending into text. It takes the trap out again, because the death tests
 * expect the process itself to end with status 2.
 */
#include "floating/floating.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "support/run.h"

namespace {

using floating::FloatInt;
using floating::RoundInt;
using floating::TruncInt;

TEST(FloatingTest, RoundIntRoundsHalvesAwayFromZero) {
  const struct {
    double x;
    int expected;
  } cases[] = {{0.5, 1},   {-0.5, -1}, {1.4999, 1},      {-1.5, -2},        {2.5, 3},
               {-2.5, -3}, {-0.4, 0},  {32767.4, 32767}, {-32767.4, -32767}};
  for (const auto& c : cases) EXPECT_EQ(RoundInt(c.x), c.expected) << c.x;
}

TEST(FloatingTest, TruncIntCutsTowardZero) {
  EXPECT_EQ(TruncInt(-1.7), -1);
  EXPECT_EQ(TruncInt(32767.9), 32767);
  EXPECT_EQ(TruncInt(-32767.9), -32767);
  EXPECT_EQ(TruncInt(0.0), 0);
}

TEST(FloatingTest, FloatIntIsExact) {
  EXPECT_EQ(FloatInt(-32768), -32768.0);
  EXPECT_EQ(FloatInt(32767), 32767.0);
}

// A type of its own, so that Outcome catches the trap's faults and lets other exceptions fail the
// test.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowFault(const char* what) {
  throw Fault(what);
}

// The result of a conversion, or its fault.
template <class F>
std::string Outcome(F convert, double x) {
  try {
    return std::to_string(convert(x));
  } catch (const Fault& f) {
    return f.what();
  }
}

// RoundInt's shortcut for small doubles against the model's own sum, on
// every half and integer up to the limits and their neighbours, and on
// random doubles of every size around them.
TEST(FloatingTest, RoundIntShortcutAgreesWithTheModel) {
  platform::SetRunTimeErrorTrap(ThrowFault);
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                0x1p-60,
                                32768.0,
                                65535.5,
                                1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // Each value comes with its nearest double on either side. At k = 32767 the half is 32767.5,
  // which is out of range, while the double just below it still rounds to 32767.
  for (int k = 0; k <= 32768; ++k) {
    for (double v : {k + 0.5, static_cast<double>(k)}) {
      values.push_back(v);
      values.push_back(std::nextafter(v, 0.0));
      values.push_back(std::nextafter(v, 1e9));
    }
  }
  // The fixed seed gives the same doubles in each run, so a failure can be repeated.
  std::mt19937_64 random(0x5eed6000);
  for (int i = 0; i < 200000; ++i) {
    // Exponent fields from 2^-40 to 2^20: both sides of 1/2 and of 2^15.
    const std::uint64_t field = 1023 - 40 + random() % 61;
    // The field stays below 2048, so the sign bit is clear; the loop below tries both signs.
    values.push_back(
        std::bit_cast<double>(field << 52 | (random() & ((std::uint64_t{1} << 52) - 1))));
  }
  int failures = 0;
  for (double v : values) {
    for (double x : {v, -v}) {
      const std::string fast = Outcome(RoundInt, x), model = Outcome(floating::RoundIntInModel, x);
      // Counts each difference but prints only the first ten.
      if (fast != model && ++failures <= 10)
        ADD_FAILURE() << x << ": " << fast << ", model " << model;
    }
  }
  platform::SetRunTimeErrorTrap(nullptr);
  EXPECT_EQ(failures, 0);
}

using FloatingDeathTest = testing::Test;

// The limits are symmetric: -32768.0 is refused here, although FloatInt accepts -32768.
TEST(FloatingDeathTest, OutOfRangeIsARunTimeError) {
  const double truncOutside[] = {32768.0, -32768.0, 65536.0, 1e300};
  for (double x : truncOutside) {
    EXPECT_EXIT(TruncInt(x), testing::ExitedWithCode(2),
                "^zentavio: run-time error: value out of range in TruncInt\n$")
        << x;
  }
  // Both halves round away from zero to 32768 or -32768, one past the limit.
  EXPECT_EXIT(RoundInt(32767.5), testing::ExitedWithCode(2), "out of range in RoundInt");
  EXPECT_EXIT(RoundInt(-32767.5), testing::ExitedWithCode(2), "out of range in RoundInt");
}

}  // namespace
