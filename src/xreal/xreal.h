// The system's arithmetic, the same bits on every machine: a stored real
// (`Real`, an IEEE double) and the value of an expression (`Ext`, a 64-bit
// significand with the exponent range of the x87 extended format). Every
// operation gives its exact result cut toward zero to 64 bits; a store into
// a Real cuts toward zero to a double. Overflow, underflow, division by zero
// and invalid operations end the run with a run-time error. Integers only:
// no rounding mode, no traps, no long double.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace xreal {

[[noreturn]] void DivisionByZero();
[[noreturn]] void Overflow();
[[noreturn]] void Underflow();
[[noreturn]] void InvalidOperation();

constexpr int kMaxExponent = 16383;   // of the leading bit, as x87 extended
constexpr int kMinExponent = -16382;  // below: underflow (no denormals)

class Real;

class Ext {
 public:
  constexpr Ext() = default;
  // Exact; an infinity or a NaN is an invalid operation.
  constexpr Ext(double d);  // NOLINT: literals and stored doubles read as they stand
  template <std::integral I>
  constexpr Ext(I i) {  // NOLINT: exact
    if (i == 0) return;
    const bool negative = i < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    const int shift = std::countl_zero(magnitude);
    *this = Ext(negative, magnitude << shift, 63 - shift);
  }
  constexpr Ext(const Real& r);  // NOLINT: exact

  // value = (-1)^negative * significand * 2^(exponent - 63); the significand
  // has its top bit set, or is 0 for a zero.
  static constexpr Ext Normal(bool negative, std::uint64_t significand, std::int32_t exponent) {
    if (exponent > kMaxExponent) Overflow();
    if (exponent < kMinExponent) Underflow();
    return Ext(negative, significand, exponent);
  }
  static constexpr Ext Zero(bool negative) { return Ext(negative, 0, 0); }

  constexpr bool Negative() const { return negative_; }
  constexpr bool IsZero() const { return significand_ == 0; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr std::int32_t Exponent() const { return exponent_; }

 private:
  constexpr Ext(bool negative, std::uint64_t significand, std::int32_t exponent)
      : significand_(significand), exponent_(exponent), negative_(negative) {}

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  bool negative_ = false;
};

// A real as it is stored: an IEEE double. Arithmetic on it gives an Ext;
// getting an Ext back into a Real is the store, cut toward zero.
class Real {
 public:
  constexpr Real() = default;
  constexpr Real(double d) : d_(d) {}  // NOLINT: literals and stored doubles
  template <std::integral I>
  constexpr Real(I i) : Real(Ext(i)) {}  // NOLINT
  constexpr Real(const Ext& x);          // NOLINT: the store

  // The stored double itself, for formatting and for tests; no arithmetic.
  constexpr double ToDouble() const { return d_; }
  constexpr std::uint64_t Bits() const { return std::bit_cast<std::uint64_t>(d_); }
  // Infinity or NaN (never made by the arithmetic), or subnormal.
  constexpr bool Finite() const { return ((Bits() >> 52) & 0x7FF) != 0x7FF; }
  constexpr bool Subnormal() const {
    return ((Bits() >> 52) & 0x7FF) == 0 && (Bits() & ((std::uint64_t{1} << 52) - 1)) != 0;
  }

 private:
  double d_ = 0;
};

constexpr Ext::Ext(double d) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0x7FF) InvalidOperation();
  if (field == 0) {
    if (fraction == 0) {
      *this = Zero(negative);
      return;
    }
    const int shift = std::countl_zero(fraction);
    *this = Ext(negative, fraction << shift, (63 - shift) - 1074);
    return;
  }
  *this = Ext(negative, (fraction | (std::uint64_t{1} << 52)) << 11, field - 1023);
}

constexpr Ext::Ext(const Real& r) : Ext(r.ToDouble()) {}

constexpr Real::Real(const Ext& x) {
  std::uint64_t bits = x.Negative() ? std::uint64_t{1} << 63 : 0;
  if (!x.IsZero()) {
    if (x.Exponent() > 1023) Overflow();
    if (x.Exponent() < -1022) Underflow();
    bits |= static_cast<std::uint64_t>(x.Exponent() + 1023) << 52;
    bits |= (x.Significand() >> 11) & ((std::uint64_t{1} << 52) - 1);
  }
  d_ = std::bit_cast<double>(bits);
}

namespace detail {

using U128 = unsigned __int128;

constexpr int Compare(const Ext& a, const Ext& b) {
  if (a.IsZero() && b.IsZero()) return 0;
  if (a.IsZero()) return b.Negative() ? 1 : -1;
  if (b.IsZero()) return a.Negative() ? -1 : 1;
  if (a.Negative() != b.Negative()) return a.Negative() ? -1 : 1;
  int magnitude = 0;
  if (a.Exponent() != b.Exponent()) {
    magnitude = a.Exponent() > b.Exponent() ? 1 : -1;
  } else if (a.Significand() != b.Significand()) {
    magnitude = a.Significand() > b.Significand() ? 1 : -1;
  }
  return a.Negative() ? -magnitude : magnitude;
}

// |a| >= |b|, both not zero. The bits of b shifted out below a's last bit
// cannot change the truncated sum, nor its carry.
constexpr Ext AddMagnitudes(bool negative, const Ext& a, const Ext& b) {
  const int d = a.Exponent() - b.Exponent();
  const std::uint64_t y = d < 64 ? b.Significand() >> d : 0;
  const std::uint64_t sum = a.Significand() + y;
  if (sum < y) {
    // The carry: 65 bits, the last one cut.
    return Ext::Normal(negative, (sum >> 1) | (std::uint64_t{1} << 63), a.Exponent() + 1);
  }
  return Ext::Normal(negative, sum, a.Exponent());
}

// |a| > |b|, both not zero, exponents at most one apart: the difference is
// exact in 65 bits, and it may cancel down to a single bit.
constexpr Ext SubtractNear(bool negative, const Ext& a, const Ext& b, int d) {
  const U128 difference = (static_cast<U128>(a.Significand()) << d) - b.Significand();
  if (difference >> 64) {
    return Ext::Normal(negative, static_cast<std::uint64_t>(difference >> 1), a.Exponent());
  }
  const auto low = static_cast<std::uint64_t>(difference);
  const int shift = std::countl_zero(low);
  return Ext::Normal(negative, low << shift, a.Exponent() - d - shift);
}

// |a| > |b|, both not zero.
constexpr Ext SubtractMagnitudes(bool negative, const Ext& a, const Ext& b) {
  const int d = a.Exponent() - b.Exponent();
  if (d <= 1) return SubtractNear(negative, a, b, d);
  const std::uint64_t x = a.Significand(), s = b.Significand();
  const std::uint64_t top = std::uint64_t{1} << 63;
  if (d < 64) {
    // x - s / 2^d lies in (2^62, 2^64): at most one bit to shift in, the
    // first one of the remainder (1 - lost / 2^64) when something is lost.
    const std::uint64_t y = s >> d, lost = s << (64 - d);
    const std::uint64_t t = x - y - (lost != 0 ? 1 : 0);
    if (t & top) return Ext::Normal(negative, t, a.Exponent());
    return Ext::Normal(negative, (t << 1) | ((std::uint64_t{0} - lost) >> 63), a.Exponent() - 1);
  }
  // 0 < s / 2^d < 1: the integer part is x - 1; only for x = 2^63 does the
  // result take one bit more, a 1 when s / 2^d is at most a half.
  if (x != top) return Ext::Normal(negative, x - 1, a.Exponent());
  const std::uint64_t half = d > 64 || s == top ? 1 : 0;
  return Ext::Normal(negative, ~std::uint64_t{1} + half, a.Exponent() - 1);
}

// a + b with b's sign taken as bNegative, so that a - b needs no negation.
constexpr Ext Sum(const Ext& a, const Ext& b, bool bNegative) {
  if (b.IsZero()) {
    // Zeros of opposite signs sum to +0, as toward zero has it.
    if (a.IsZero()) return Ext::Zero(a.Negative() && bNegative);
    return a;
  }
  if (a.IsZero()) return Ext::Normal(bNegative, b.Significand(), b.Exponent());
  const bool aLarger = a.Exponent() > b.Exponent() ||
                       (a.Exponent() == b.Exponent() && a.Significand() >= b.Significand());
  const Ext& big = aLarger ? a : b;
  const Ext& small = aLarger ? b : a;
  if (a.Negative() == bNegative) return AddMagnitudes(bNegative, big, small);
  if (big.Exponent() == small.Exponent() && big.Significand() == small.Significand()) {
    return Ext::Zero(false);
  }
  return SubtractMagnitudes(aLarger ? a.Negative() : bNegative, big, small);
}

}  // namespace detail

constexpr Ext operator-(const Ext& a) {
  return a.IsZero() ? Ext::Zero(!a.Negative())
                    : Ext::Normal(!a.Negative(), a.Significand(), a.Exponent());
}

constexpr Ext operator+(const Ext& a, const Ext& b) {
  return detail::Sum(a, b, b.Negative());
}

constexpr Ext operator-(const Ext& a, const Ext& b) {
  return detail::Sum(a, b, !b.Negative());
}

constexpr Ext operator*(const Ext& a, const Ext& b) {
  const bool negative = a.Negative() != b.Negative();
  if (a.IsZero() || b.IsZero()) return Ext::Zero(negative);
  const detail::U128 product = static_cast<detail::U128>(a.Significand()) * b.Significand();
  if (product >> 127) {
    return Ext::Normal(negative, static_cast<std::uint64_t>(product >> 64),
                       a.Exponent() + b.Exponent() + 1);
  }
  return Ext::Normal(negative, static_cast<std::uint64_t>(product >> 63),
                     a.Exponent() + b.Exponent());
}

constexpr Ext operator/(const Ext& a, const Ext& b) {
  const bool negative = a.Negative() != b.Negative();
  if (b.IsZero()) {
    if (a.IsZero()) InvalidOperation();
    DivisionByZero();
  }
  if (a.IsZero()) return Ext::Zero(negative);
  const detail::U128 q = (static_cast<detail::U128>(a.Significand()) << 64) / b.Significand();
  if (q >> 64) {
    return Ext::Normal(negative, static_cast<std::uint64_t>(q >> 1), a.Exponent() - b.Exponent());
  }
  return Ext::Normal(negative, static_cast<std::uint64_t>(q), a.Exponent() - b.Exponent() - 1);
}

// A divisor that divides many values: its reciprocal, worked out once, turns
// each quotient into two multiplications and a correction in place of a
// 128-bit division (Moller and Granlund's division by an invariant
// integer), with the bits and the faults of operator/.
class Divisor {
 public:
  constexpr Divisor() = default;  // zero
  constexpr explicit Divisor(const Ext& b) : value_(b) {
    if (!b.IsZero()) {
      reciprocal_ = static_cast<std::uint64_t>(~detail::U128{0} / b.Significand());
    }
  }
  constexpr const Ext& Value() const { return value_; }
  // floor((2^128 - 1) / significand) - 2^64.
  constexpr std::uint64_t Reciprocal() const { return reciprocal_; }

 private:
  Ext value_;
  std::uint64_t reciprocal_ = 0;
};

namespace detail {

// floor(u 2^64 / d) for u < d, d with its top bit set and v its reciprocal.
constexpr std::uint64_t DivideByReciprocal(std::uint64_t u, std::uint64_t d, std::uint64_t v) {
  const U128 estimate = static_cast<U128>(v) * u + (static_cast<U128>(u) << 64);
  const std::uint64_t q = static_cast<std::uint64_t>(estimate >> 64) + 1;
  const std::uint64_t r = std::uint64_t{0} - q * d;
  // One too large about nine times in ten, unpredictably: masks, no branch.
  const std::uint64_t over = std::uint64_t{0} - (r > static_cast<std::uint64_t>(estimate) ? 1 : 0);
  const std::uint64_t rest = r + (over & d);
  return q + over + (rest >= d ? 1 : 0);
}

}  // namespace detail

constexpr Ext operator/(const Ext& a, const Divisor& divisor) {
  const Ext& b = divisor.Value();
  if (b.IsZero() || a.IsZero()) return a / b;
  const bool negative = a.Negative() != b.Negative();
  const std::uint64_t x = a.Significand(), d = b.Significand();
  // At x >= d the quotient has 65 bits, the first a 1, the last one cut;
  // chosen without a branch, as it goes either way.
  const bool wide = x >= d;
  const std::uint64_t low = detail::DivideByReciprocal(x - (wide ? d : 0), d, divisor.Reciprocal());
  return Ext::Normal(negative, wide ? (std::uint64_t{1} << 63) | (low >> 1) : low,
                     a.Exponent() - b.Exponent() - (wide ? 0 : 1));
}

// Exact comparisons; -0 equals +0.
constexpr bool operator==(const Ext& a, const Ext& b) {
  return detail::Compare(a, b) == 0;
}
constexpr bool operator!=(const Ext& a, const Ext& b) {
  return detail::Compare(a, b) != 0;
}
constexpr bool operator<(const Ext& a, const Ext& b) {
  return detail::Compare(a, b) < 0;
}
constexpr bool operator<=(const Ext& a, const Ext& b) {
  return detail::Compare(a, b) <= 0;
}
constexpr bool operator>(const Ext& a, const Ext& b) {
  return detail::Compare(a, b) > 0;
}
constexpr bool operator>=(const Ext& a, const Ext& b) {
  return detail::Compare(a, b) >= 0;
}

constexpr Ext Abs(const Ext& a) {
  return a.Negative() ? -a : a;
}

// The integer part, toward zero (exact).
constexpr Ext Trunc(const Ext& a) {
  if (a.IsZero() || a.Exponent() >= 63) return a;
  if (a.Exponent() < 0) return Ext::Zero(a.Negative());
  const std::uint64_t kept = a.Significand() & (~std::uint64_t{0} << (63 - a.Exponent()));
  return Ext::Normal(a.Negative(), kept, a.Exponent());
}

// The integer part toward zero when |a| < 2^62; false otherwise.
constexpr bool IntegerPart(const Ext& a, std::int64_t& n) {
  if (a.IsZero() || a.Exponent() < 0) {
    n = 0;
    return true;
  }
  if (a.Exponent() >= 62) return false;
  const auto magnitude = static_cast<std::int64_t>(a.Significand() >> (63 - a.Exponent()));
  n = a.Negative() ? -magnitude : magnitude;
  return true;
}

// The common logarithm, cut toward zero to 64 bits: exact at the powers of
// ten, otherwise from a value accurate to about 2^-170, so the cut is that
// of the exact logarithm. Zero is a division by zero, a negative value an
// invalid operation.
Ext Log10(const Ext& x);

// A decimal number of digits with at most one point, as the data file
// writes it, cut toward zero to a double. False when it has two points or
// is not such a number.
bool FromDecimal(std::string_view text, Real& value);

// The one exception to cutting toward zero: these three round to nearest
// (ties to even) in double precision, as IEEE arithmetic in its default
// mode does.
Real NearestDifference(Real a, Real b);
Real NearestQuotient(Real a, Real b);
Real NearestProduct(Real a, Real b);

// For test output.
void PrintTo(const Real& r, std::ostream* os);
void PrintTo(const Ext& x, std::ostream* os);

}  // namespace xreal
