// The listing converts every value it shows; the library's general
// conversion costs several times what these few integer operations do.
// x = m * 2^e2 is scaled by 10^s into an integer part and a remainder, both
// exact, so that rounding sees the exact value.
#include "realconv/digits.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace realconv {
namespace {

using U128 = unsigned __int128;

constexpr std::array<U128, 39> kPowersOfTen = [] {
  std::array<U128, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr std::array<std::uint64_t, 19> kSmallPowersOfTen = [] {
  std::array<std::uint64_t, 19> p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint64_t>(kPowersOfTen[i]);
  return p;
}();

std::uint64_t Power(int n) {
  return kSmallPowersOfTen[static_cast<std::size_t>(n)];
}

// m * 10^22 < 2^53 * 2^74 still fits in 128 bits.
constexpr int kMaxScale = 22;
// m * 2^e2 fits in 128 bits: below 2^128.
constexpr int kMaxBinaryExponent = 128 - 53;

// What is left below the integer part, against one half of its unit.
// In this order: FromFraction and Rounded count on the values.
enum class Rest { kZero = 0, kBelowHalf = 1, kHalf = 2, kAboveHalf = 3 };

struct Scaled {
  std::uint64_t whole = 0;  // the integer part of x * 10^s
  Rest rest = Rest::kZero;
};

Rest Against(U128 remainder, U128 unit) {
  if (remainder == 0) return Rest::kZero;
  const U128 other = unit - remainder;
  if (remainder < other) return Rest::kBelowHalf;
  return remainder == other ? Rest::kHalf : Rest::kAboveHalf;
}

// The fraction's bits moved to the top: against the top bit alone. In
// arithmetic, not branches: the top bit of a data value's fraction is a coin
// toss that a branch would mispredict half the time.
Rest FromFraction(U128 fraction) {
  const auto high = static_cast<std::uint64_t>(fraction >> 64);
  const bool below_top = ((high << 1) | static_cast<std::uint64_t>(fraction)) != 0;
  return static_cast<Rest>(2 * static_cast<int>(high >> 63) + static_cast<int>(below_top));
}

bool Narrowed(U128 whole, Rest rest, Scaled& x) {
  if ((whole >> 64) != 0) return false;
  x = {static_cast<std::uint64_t>(whole), rest};
  return true;
}

// s >= 0: m * 10^s over the power of two 2^-e2.
bool ScaledUp(std::uint64_t m, int e2, int s, Scaled& x) {
  if (s > kMaxScale) return false;
  const U128 product = static_cast<U128>(m) * kPowersOfTen[static_cast<std::size_t>(s)];
  if (e2 >= 0) return Narrowed(product << e2, Rest::kZero, x);
  const int k = -e2;
  if (k >= 128) return false;
  // Most data values: the product and the shift within 64 bits.
  if ((product >> 64) == 0 && k < 64) {
    const auto narrow = static_cast<std::uint64_t>(product);
    x = {narrow >> k, FromFraction(static_cast<U128>(narrow << (64 - k)) << 64)};
    return true;
  }
  return Narrowed(product >> k, FromFraction(product << (128 - k)), x);
}

// s < 0: m * 2^e2 over 10^-s, in 64 bits where both fit.
bool ScaledDown(std::uint64_t m, int e2, int s, Scaled& x) {
  if (e2 > kMaxBinaryExponent || -s >= static_cast<int>(kPowersOfTen.size())) return false;
  U128 numerator = m;
  U128 denominator = kPowersOfTen[static_cast<std::size_t>(-s)];
  if (e2 >= 0)
    numerator <<= e2;
  else
    denominator <<= -e2;
  if (((numerator | denominator) >> 64) == 0) {
    const auto n = static_cast<std::uint64_t>(numerator);
    const auto d = static_cast<std::uint64_t>(denominator);
    x = {n / d, Against(n % d, d)};
    return true;
  }
  const U128 whole = numerator / denominator;
  return Narrowed(whole, Against(numerator - whole * denominator, denominator), x);
}

// One digit fewer: the dropped digit joins the rest (below, at or above one
// half), in arithmetic like FromFraction.
Scaled DroppedDigit(Scaled x) {
  const std::uint64_t low = x.whole % 10;
  const int exactHalf = static_cast<int>(low == 5 && x.rest == Rest::kZero);
  x.whole /= 10;
  x.rest = static_cast<Rest>(1 + 2 * static_cast<int>(low >= 5) - exactHalf);
  return x;
}

// Up above one half, and at one half to an even last digit: the rest's value
// (0 to 3) plus the last bit passes 2 just then.
std::uint64_t Rounded(Scaled x) {
  return x.whole + (static_cast<std::uint64_t>(x.rest) + (x.whole & 1) > 2 ? 1 : 0);
}

constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> p{};
  for (int i = 0; i < 100; ++i) {
    p[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    p[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return p;
}();

// The n digits of v, which has exactly n, two at a time from the end.
template <typename Unsigned>
void WriteDigits(Unsigned v, int n, char* out) {
  int i = n;
  for (; i >= 2; i -= 2) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    out[i - 2] = kPairs[pair];
    out[i - 1] = kPairs[pair + 1];
  }
  if (i == 1) out[0] = static_cast<char>('0' + v);
}

// floor(p * log10 2) for the binary exponents taken here; the decimal
// exponent of a value from [2^p, 2^(p+1)) is this or one more.
int DecimalExponentEstimate(int p) {
  return (p * 78913) >> 18;
}

}  // namespace

bool FastDigits(std::uint64_t bits, int n, Digits& d) {
  d.count = n;
  return FastDigits(bits, n, d.digits, d.exponent);
}

bool FastDigits(std::uint64_t bits, int n, char* out, int& decimalExponent) {
  if (bits == 0) {
    for (int i = 0; i < n; ++i) out[i] = '0';
    decimalExponent = 0;
    return true;
  }
  const int field = static_cast<int>(bits >> 52);
  if (field == 0) return false;  // subnormal: far below the range
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e2 = field - 1075;
  int exponent = DecimalExponentEstimate(e2 + 52);
  const int s = n - 1 - exponent;
  Scaled x;
  if (!(s >= 0 ? ScaledUp(m, e2, s, x) : ScaledDown(m, e2, s, x))) return false;
  // The estimate is one short for about half of the values of a binary
  // exponent (those of 64 to 127 from 100 up): chosen without a branch.
  const bool over = x.whole >= Power(n);
  const Scaled dropped = DroppedDigit(x);
  x.whole = over ? dropped.whole : x.whole;
  x.rest = over ? dropped.rest : x.rest;
  exponent += static_cast<int>(over);
  // An estimate off by more than the one corrected: the general path.
  if (x.whole < Power(n - 1) || x.whole >= Power(n)) return false;
  std::uint64_t v = Rounded(x);
  if (v == Power(n)) {
    v = Power(n - 1);
    ++exponent;
  }
  // Narrower division where the digits allow it.
  if (n <= 9)
    WriteDigits(static_cast<std::uint32_t>(v), n, out);
  else
    WriteDigits(v, n, out);
  decimalExponent = exponent;
  return true;
}

}  // namespace realconv
