// Unsigned integers of a few 64-bit limbs (least significant first), for the
// logarithm and the decimal conversion, which need more than 128 bits.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace xreal::bignum {

using U128 = unsigned __int128;

template <std::size_t N>
using Num = std::array<std::uint64_t, N>;

// Scans from the top limb down for the first nonzero one; zero gives 0. For {0, 1} that is limb 2:
// 128 - 63 = 65 bits.
template <std::size_t N>
int BitLength(const Num<N>& a) {
  for (std::size_t i = N; i > 0; --i) {
    if (a[i - 1] != 0) return static_cast<int>(64 * i) - std::countl_zero(a[i - 1]);
  }
  return 0;
}

// i must lie in [0, 64 * N), since it picks the limb directly.
template <std::size_t N>
bool Bit(const Num<N>& a, int i) {
  return (a[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1;
}

// s must not be negative. Bits pushed past the top limb are lost, and s >= 64 * N gives zero.
template <std::size_t N>
Num<N> ShiftLeft(const Num<N>& a, int s) {
  Num<N> r{};
  const int limbs = s / 64, bits = s % 64;
  for (int i = static_cast<int>(N) - 1; i >= limbs; --i) {
    std::uint64_t v = a[static_cast<std::size_t>(i - limbs)] << bits;
    // With bits at 0 the limb below adds nothing, and a shift by 64 - 0 would be undefined.
    if (bits != 0 && i - limbs - 1 >= 0)
      v |= a[static_cast<std::size_t>(i - limbs - 1)] >> (64 - bits);
    r[static_cast<std::size_t>(i)] = v;
  }
  return r;
}

// The mirror of ShiftLeft: low bits fall off, so the result is floor(a / 2^s).
template <std::size_t N>
Num<N> ShiftRight(const Num<N>& a, int s) {
  Num<N> r{};
  const int limbs = s / 64, bits = s % 64;
  for (int i = 0; i + limbs < static_cast<int>(N); ++i) {
    std::uint64_t v = a[static_cast<std::size_t>(i + limbs)] >> bits;
    if (bits != 0 && i + limbs + 1 < static_cast<int>(N)) {
      v |= a[static_cast<std::size_t>(i + limbs + 1)] << (64 - bits);
    }
    r[static_cast<std::size_t>(i)] = v;
  }
  return r;
}

template <std::size_t N>
int CompareNum(const Num<N>& a, const Num<N>& b) {
  for (std::size_t i = N; i > 0; --i) {
    if (a[i - 1] != b[i - 1]) return a[i - 1] < b[i - 1] ? -1 : 1;
  }
  return 0;
}

// Needs a >= b; otherwise the result wraps modulo 2^(64 * N).
template <std::size_t N>
Num<N> Subtract(const Num<N>& a, const Num<N>& b) {
  Num<N> r{};
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const U128 d = static_cast<U128>(a[i]) - b[i] - borrow;
    r[i] = static_cast<std::uint64_t>(d);
    // A negative d wraps and fills the high half: 0 - 1 sets it to all ones, so the next limb pays
    // 1.
    borrow = (d >> 64) != 0 ? 1 : 0;
  }
  return r;
}

// Computes a * m + add in place, with add as the first carry, which is how FromDecimal appends a
// digit. A carry out of the top limb is dropped, so the result must fit N limbs.
template <std::size_t N>
void MultiplySmall(Num<N>& a, std::uint64_t m, std::uint64_t add = 0) {
  std::uint64_t carry = add;
  for (std::size_t i = 0; i < N; ++i) {
    const U128 p = static_cast<U128>(a[i]) * m + carry;
    a[i] = static_cast<std::uint64_t>(p);
    carry = static_cast<std::uint64_t>(p >> 64);
  }
}

// The full product.
template <std::size_t N, std::size_t M>
Num<N + M> Multiply(const Num<N>& a, const Num<M>& b) {
  Num<N + M> r{};
  for (std::size_t i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < M; ++j) {
      // This fits 128 bits even at the extreme: (2^64 - 1)^2 + 2 * (2^64 - 1) = 2^128 - 1.
      const U128 p = static_cast<U128>(a[i]) * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint64_t>(p);
      carry = static_cast<std::uint64_t>(p >> 64);
    }
    r[i + M] = carry;
  }
  return r;
}

}  // namespace xreal::bignum
