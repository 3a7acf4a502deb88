#include "realconv/realconv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace realconv {
namespace {

// Infinities, NaNs and subnormals must be caught before any arithmetic: the
// system's traps would fire on them.
bool Convertible(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto exponent = (bits >> 52) & 0x7FF;
  const auto fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) return false;
  if (exponent == 0 && fraction != 0) return false;
  return true;
}

}  // namespace

void UIntToText(std::uint16_t value, std::uint16_t width, platform::CharsOut text) {
  char digits[5];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);

  const std::size_t size = text.size();
  const std::size_t w = std::min<std::size_t>(width, size);
  // Too long for the array: only the lowest digits remain.
  count = std::min(count, size);

  std::size_t pos = 0;
  for (; pos + count < w; ++pos) text[pos] = ' ';
  for (std::size_t i = count; i > 0; --i) text[pos++] = digits[i - 1];
  if (pos < size) text[pos] = '\0';
}

void RealToText(double x, std::int16_t decimals, std::uint16_t width, platform::CharsOut text,
                bool& ok) {
  ok = false;
  std::fill(text.begin(), text.end(), '\0');
  if (!Convertible(x) || decimals < 0) return;

  const bool neg = x < 0.0;
  x = std::fabs(x);

  // The rounding term is built from truncated quotients and summed in
  // extended precision; only the store back into x rounds to a double.
  double p = 1.0;
  for (int i = 0; i < decimals; ++i) p = p / 10.0;
  constexpr double kNudge = 1.0 + 0x1p-52;
  const long double half = static_cast<long double>(p) * 0.5L * kNudge;
  x = static_cast<double>(static_cast<long double>(x) + half);

  int e = 0;
  while (x >= 10.0) {
    x = x / 10.0;
    ++e;
  }

  const long size = static_cast<long>(text.size());
  const long m = decimals >= 1 ? e + decimals + 3 : e + 2;
  if (m > size || m > width) return;
  const long w = std::min<long>(width, size);

  long pos = 0;
  auto digit = [&] {
    const int c = static_cast<int>(x);
    text[pos++] = static_cast<char>('0' + c);
    x = x - c;
  };
  if (neg) text[pos++] = '-';
  digit();
  for (int i = 0; i < e; ++i) {
    x = x * 10.0;
    digit();
  }
  if (decimals >= 1) {
    text[pos++] = '.';
    for (int i = 0; i < decimals; ++i) {
      x = x * 10.0;
      digit();
    }
  }

  if (pos < w) {
    const long shift = w - pos;
    std::memmove(text.data() + shift, text.data(), static_cast<std::size_t>(pos));
    std::fill(text.begin(), text.begin() + shift, ' ');
  }
  ok = true;
}

}  // namespace realconv
