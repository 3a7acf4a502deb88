// The integer digits against the library's exact conversion: random bit
// patterns, exact ties, neighbours of rounding boundaries, powers of two and
// ten, and the edges of the integer path's range, at every precision.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "realconv/digits.h"

namespace {

using realconv::Digits;
using realconv::FastDigits;
using realconv::LibraryDigits;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kInfinity = 0x7FF0000000000000;

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x) & ~kSignBit;
}

std::string Text(const Digits& d) {
  return std::string(d.digits, static_cast<std::size_t>(d.count)) + "e" +
         std::to_string(d.exponent);
}

// Compares the two paths on every precision; counts the conversions the
// integer path took and reports the first few differences.
struct Comparison {
  long taken = 0;
  long refused = 0;
  int failures = 0;

  void Check(std::uint64_t bits) {
    if (bits >= kInfinity) return;
    for (int n = 1; n <= 17; ++n) {
      Digits fast;
      if (!FastDigits(bits, n, fast)) {
        ++refused;
        continue;
      }
      ++taken;
      const Digits exact = LibraryDigits(std::bit_cast<xreal::Real>(bits), n);
      const bool same = fast.count == exact.count && fast.exponent == exact.exponent &&
                        std::memcmp(fast.digits, exact.digits, static_cast<std::size_t>(n)) == 0;
      if (!same && ++failures <= 10)
        ADD_FAILURE() << std::hexfloat << std::bit_cast<double>(bits) << " (0x" << std::hex << bits
                      << std::dec << ") with " << n << " digits: " << Text(fast) << ", exactly "
                      << Text(exact);
    }
  }
  void Check(double x) { Check(Bits(x)); }
  // x and the doubles `spread` steps either side of it.
  void CheckAround(std::uint64_t bits, int spread) {
    for (int i = -spread; i <= spread; ++i) Check(bits + static_cast<std::uint64_t>(i));
  }
};

TEST(FastDigitsTest, SameAsTheLibraryOnRandomBitPatterns) {
  Comparison c;
  std::mt19937_64 random(7001);
  // Every exponent; most of these are outside the integer path's range.
  for (int i = 0; i < 1000000; ++i) c.Check(random() & ~kSignBit);
  // Within and around its range: binary exponents -90 to 140.
  for (int i = 0; i < 120000; ++i) {
    const std::uint64_t field = 1023 - 90 + random() % 231;
    c.Check((field << 52) | (random() >> 12));
  }
  EXPECT_GT(c.taken, 2000000);
}

TEST(FastDigitsTest, SameAsTheLibraryOnDecimalAndBinaryFractions) {
  Comparison c;
  std::mt19937_64 random(7002);
  for (int i = 0; i < 30000; ++i) {
    // k / 10^j, as data files hold them.
    const int digits = 1 + static_cast<int>(random() % 17);
    const double k =
        static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
    c.Check(k / std::pow(10.0, static_cast<double>(random() % 26)));
    // k * 2^j: short binary fractions and large integers.
    const auto small = static_cast<double>(random() >> (11 + random() % 50));
    c.Check(std::ldexp(small, static_cast<int>(random() % 200) - 100));
  }
}

TEST(FastDigitsTest, SameAsTheLibraryOnExactTies) {
  Comparison c;
  std::mt19937_64 random(7003);
  for (int i = 0; i < 20000; ++i) {
    // (d + 1/2) * 10^j with j >= 1: d's digits, then 5, then zeros; exact
    // while (2d + 1) * 5^j fits in the significand.
    const int j = 1 + static_cast<int>(random() % 22);
    const double five_j = std::pow(5.0, j);
    const auto limit = static_cast<std::uint64_t>(std::ldexp(1.0, 53) / five_j / 2);
    if (limit > 0) {
      const std::uint64_t d = random() % limit;
      c.Check(std::ldexp(static_cast<double>(2 * d + 1) * five_j, j - 1));
    }
    // Odd q / 2^t: its last digit is a 5, a tie one digit shorter.
    const std::uint64_t q = (random() >> (44 + random() % 20)) | 1;
    c.Check(std::ldexp(static_cast<double>(q), -static_cast<int>(1 + random() % 40)));
  }
}

TEST(FastDigitsTest, SameAsTheLibraryNextToRoundingBoundaries) {
  Comparison c;
  std::mt19937_64 random(7004);
  for (int i = 0; i < 20000; ++i) {
    // The doubles nearest to (d + 1/2) * 10^j for an n-digit d, and theirs.
    const int n = 1 + static_cast<int>(random() % 17);
    const double low = std::pow(10.0, n - 1);
    const double d =
        std::floor(low + static_cast<double>(random() % (1u << 30)) / (1u << 30) * (9 * low));
    const int j = static_cast<int>(random() % 60) - 30;
    c.CheckAround(Bits((d + 0.5) * std::pow(10.0, j)), 2);
  }
}

TEST(FastDigitsTest, SameAsTheLibraryAtPowersAndTheEdgesOfTheRange) {
  Comparison c;
  c.Check(0.0);
  // Every binary exponent: the smallest and largest value of each, which
  // bound the decimal exponent its estimate must get within one.
  for (std::uint64_t field = 1; field < 0x7FF; ++field) {
    c.CheckAround(field << 52, 2);
    c.CheckAround((field << 52) | ((std::uint64_t{1} << 52) - 1), 2);
  }
  // Powers of ten and their neighbours: carries to a new power, and around
  // 10^(n-23), where the integer path hands over; 2^128, where it does too.
  for (int j = -40; j <= 45; ++j) c.CheckAround(Bits(std::pow(10.0, j)), 3);
  c.CheckAround(Bits(std::ldexp(1.0, 128)), 3);
  // Subnormals and the largest double: the library's.
  c.CheckAround(1, 1);
  c.CheckAround(kInfinity - 1, 1);
  EXPECT_GT(c.refused, 0);
}

TEST(FastDigitsTest, TakesTheUsualMagnitudesAtEveryPrecision) {
  // From 10^-6 to below 2^128 the integer path must not hand over.
  std::mt19937_64 random(7005);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t field = 1023 - 19 + random() % (19 + 128);
    const std::uint64_t bits = (field << 52) | (random() >> 12);
    for (int n = 1; n <= 17; ++n) {
      Digits d;
      ASSERT_TRUE(FastDigits(bits, n, d)) << std::bit_cast<double>(bits) << " n=" << n;
    }
  }
  for (double x : {0.0, 2e-6, 85.1, 1e15, 1e38}) {
    Digits d;
    EXPECT_TRUE(FastDigits(Bits(x), 17, d)) << x;
  }
}

}  // namespace
