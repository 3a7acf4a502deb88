// The console's digits against libc's exact conversion, over values of every
// magnitude, exact ties and subnormals, at every precision.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "realconv/consolenum.h"

namespace {

// "%.*e" as the console writes it: sign place, d.ddd, E, sign, exponent
// without leading zeros; then the places before the point for engineering.
std::string Reference(double x, int digits, bool engineering) {
  // The longest text, 17 digits with an exponent such as e-324, takes 24 bytes with its NUL.
  char buffer[64];
  // %e counts the digits after the point, hence one less. The sign is dropped here and put back at
  // the end, because the console keeps a place for it.
  [&] { std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(x)); }();
  std::string mantissa;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  // atoi takes the sign and drops leading zeros: "e-07" gives -7.
  int exponent = std::atoi(p + 1);
  std::size_t before = 1;
  if (engineering) {
    // The remainder of a negative number is negative, so it is moved into 0 to 2: exponent -7
    // gives -1, then 2, and becomes -9 with three places before the point.
    int shift = ((exponent % 3) + 3) % 3;
    exponent -= shift;
    before += static_cast<std::size_t>(shift);
    // One digit with a shift of 2 turns "1" into "100"; without the zeros the second substr would
    // start past the end and throw.
    if (mantissa.size() < before) mantissa.append(before - mantissa.size(), '0');
  }
  // Negative zero has the sign bit set but prints with a blank.
  const bool negative = (std::bit_cast<std::uint64_t>(x) >> 63) && x != 0;
  return std::string(negative ? "-" : " ") + mantissa.substr(0, before) + "." +
         mantissa.substr(before) + "E" + (exponent < 0 ? "-" : "+") +
         std::to_string(std::abs(exponent));
}

std::vector<double> Values() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                0.125,
                                0.375,
                                9.5,
                                99.5,
                                999.5,
                                1e23,
                                1e-7,
                                0.15,
                                85.1,
                                -42.5,
                                5e-324,
                                1e308,
                                -1e-308,
                                2.2250738585072014e-308,
                                1.7976931348623157e308};
  // The fixed seed repeats the same values on every run, so a failure can be reproduced.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 4000; ++i) {
    std::uint64_t bits = random();
    if (((bits >> 52) & 0x7FF) == 0x7FF) continue;  // no infinities or NaNs
    // Clears the exponent field and keeps the sign and the fraction.
    if (i % 8 == 0) bits &= 0x800FFFFFFFFFFFFFu;    // subnormal
    values.push_back(std::bit_cast<double>(bits));
    // Short binary fractions: exact ties at small precisions.
    const long long m = static_cast<long long>(random() % 200001) - 100000;
    const int shift = static_cast<int>(random() % 24);
    // The division is exact, as m has at most 17 bits: 5 / 2^1 is 2.5, a tie at one digit.
    values.push_back(static_cast<double>(m) / static_cast<double>(1LL << shift));
    values.push_back(static_cast<double>(random() % 10000000) / 1000.0);  // data-like
  }
  return values;
}

TEST(ConsoleDigitsTest, SameAsTheExactConversionAtEveryPrecision) {
  int failures = 0;
  for (double x : Values()) {
    // After ten failures this condition also stops the remaining values, so a broken conversion
    // does not flood the log.
    for (int digits = 1; digits <= 17 && failures < 10; ++digits) {
      const std::string real = realconv::RealText(x, digits, 0);
      const std::string engineering = realconv::EngineeringText(x, digits, 0);
      if (real != Reference(x, digits, false) || engineering != Reference(x, digits, true)) {
        ++failures;
        ADD_FAILURE() << std::hexfloat << x << " with " << digits << " digits: " << real << " "
                      << engineering;
      }
    }
  }
}

}  // namespace
