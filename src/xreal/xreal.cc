#include "xreal/xreal.h"

#include <array>
#include <cstdio>
#include <ostream>

#include "platform/runtime/runtime.h"
#include "xreal/bignum.h"

namespace xreal {

void DivisionByZero() {
  platform::RunTimeError("division by zero");
}
void Overflow() {
  platform::RunTimeError("floating-point overflow");
}
void Underflow() {
  platform::RunTimeError("floating-point underflow");
}
void InvalidOperation() {
  platform::RunTimeError("invalid floating-point operation");
}

namespace {

using bignum::Num;

// log10(2) * 2^256, cut.
constexpr Num<4> kLog10Of2 = {0xc52f37935be631e5, 0x13569862a1e8f9a4, 0x47c4acd605be48bc,
                              0x4d104d427de7fbcc};

// Bits of log2 below the point: enough for 64 exact bits and some 70 more
// even next to 1, where the logarithm is about 2^-63.
constexpr int kFractionBits = 200;

// 10^k for k = 0 ... 27, the powers of ten a 64-bit significand holds.
constexpr int kExactPowers = 28;
Ext PowerOfTen(int k) {
  std::uint64_t five = 1;
  for (int i = 0; i < k; ++i) five *= 5;
  return Ext(five) * Ext(std::uint64_t{1} << k);
}

// log2 of the significand (in [1, 2)) by repeated squaring: each square
// at or above 2 gives a 1 bit. Fixed point with 254 bits below the point.
Num<4> Log2Fraction(std::uint64_t significand) {
  Num<4> m = bignum::ShiftRight(Num<4>{0, 0, 0, significand}, 1);
  Num<4> fraction{};
  for (int j = 1; j <= kFractionBits; ++j) {
    const Num<8> square = bignum::Multiply(m, m);
    const Num<8> shifted = bignum::ShiftRight(square, 254);
    m = {shifted[0], shifted[1], shifted[2], shifted[3]};
    if (bignum::Bit(m, 255)) {
      const int bit = kFractionBits - j;
      fraction[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
      m = bignum::ShiftRight(m, 1);
    }
  }
  return fraction;
}

constexpr int kMaxDecimalDigits = 100;

}  // namespace

Ext Log10(const Ext& x) {
  if (x.IsZero()) DivisionByZero();
  if (x.Negative()) InvalidOperation();
  for (int k = 0; k < kExactPowers; ++k) {
    if (x == PowerOfTen(k)) return Ext(k);
  }
  const Num<4> fraction = Log2Fraction(x.Significand());
  const std::int32_t e = x.Exponent();
  // |log2 x| with kFractionBits below the point.
  const Num<4> whole = bignum::ShiftLeft(
      Num<4>{static_cast<std::uint64_t>(e < 0 ? -static_cast<std::int64_t>(e) : e), 0, 0, 0},
      kFractionBits);
  Num<4> magnitude;
  if (e >= 0) {
    magnitude = whole;
    for (std::size_t i = 0; i < 4; ++i) magnitude[i] |= fraction[i];
  } else {
    magnitude = bignum::Subtract(whole, fraction);
  }
  const Num<8> product = bignum::Multiply(magnitude, kLog10Of2);
  const int length = bignum::BitLength(product);
  const std::uint64_t significand = bignum::ShiftRight(product, length - 64)[0];
  return Ext::Normal(e < 0, significand, length - 1 - (kFractionBits + 256));
}

namespace {

// 10^k for k = 0 ... 19, the divisors of the numbers of at most 19 digits.
constexpr std::array<Divisor, 20> kPowersOfTen = [] {
  std::array<Divisor, 20> powers{};
  std::uint64_t power = 1;
  for (Divisor& d : powers) {
    d = Divisor(Ext(power));
    power *= 10;
  }
  return powers;
}();

// n / 10^k cut toward zero, for n and 10^k below 2^64: the quotient cut to
// 64 bits and then to a double is the quotient cut to a double.
Real SmallDecimal(std::uint64_t n, int k) {
  return Real(Ext(n) / kPowersOfTen[static_cast<std::size_t>(k)]);
}

}  // namespace

bool FromDecimal(std::string_view text, Real& value) {
  // Most numbers: at most 19 digits, so that n and 10^k fit 64 bits.
  {
    std::uint64_t n = 0;
    int digits = 0, fractionDigits = 0;
    bool point = false, plain = true;
    for (char c : text) {
      if (c == '.' && !point) {
        point = true;
      } else if (c >= '0' && c <= '9' && digits < 19) {
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        ++digits;
        if (point) ++fractionDigits;
      } else {
        plain = false;
        break;
      }
    }
    if (plain) {
      value = n == 0 ? Real(0.0) : SmallDecimal(n, fractionDigits);
      return true;
    }
  }
  Num<8> n{};
  int digits = 0, fractionDigits = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kMaxDecimalDigits) return false;
      bignum::MultiplySmall(n, 10, static_cast<std::uint64_t>(c - '0'));
      if (point) ++fractionDigits;
    } else {
      return false;
    }
  }
  if (bignum::BitLength(n) == 0) {
    value = Real(0.0);
    return true;
  }
  Num<8> d{1};
  for (int i = 0; i < fractionDigits; ++i) bignum::MultiplySmall(d, 10);
  // n / d scaled by 2^s into [2^54, 2^56): 55 or 56 bits, cut below.
  const int s = 55 + bignum::BitLength(d) - bignum::BitLength(n);
  Num<8> a = s > 0 ? bignum::ShiftLeft(n, s) : n;
  const Num<8> b = s < 0 ? bignum::ShiftLeft(d, -s) : d;
  std::uint64_t q = 0;
  for (int i = 55; i >= 0; --i) {
    const Num<8> part = bignum::ShiftLeft(b, i);
    if (bignum::CompareNum(a, part) >= 0) {
      a = bignum::Subtract(a, part);
      q |= std::uint64_t{1} << i;
    }
  }
  const int length = 64 - std::countl_zero(q);
  value = Real(Ext::Normal(false, q << (64 - length), length - 1 - s));
  return true;
}

Real NearestDifference(Real a, Real b) {
  return a.ToDouble() - b.ToDouble();
}
Real NearestQuotient(Real a, Real b) {
  return a.ToDouble() / b.ToDouble();
}
Real NearestProduct(Real a, Real b) {
  return a.ToDouble() * b.ToDouble();
}

void PrintTo(const Real& r, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", r.ToDouble());
  *os << text;
}

void PrintTo(const Ext& x, std::ostream* os) {
  char text[64];
  std::snprintf(text, sizeof text, "%s0x%016llxp%d", x.Negative() ? "-" : "",
                static_cast<unsigned long long>(x.Significand()), x.Exponent() - 63);
  *os << text;
}

}  // namespace xreal
