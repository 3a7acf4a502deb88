/*
 * Turns numbers into right-aligned decimal text inside a caller's character array. The integer
 * routine collects digits from the lowest up and copies them back reversed, cutting what the array
 * cannot hold. The real routine rounds first, takes digits off the leading end, then shifts the
 * finished text right; it refuses what does not fit.
 */
#include "realconv/realconv.h"

#include <algorithm>
#include <cstring>

namespace realconv {

using xreal::Ext;
using xreal::Real;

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
  // A text that fills the array gets no terminator.
  if (pos < size) text[pos] = '\0';
}

void RealToText(Real x, std::int16_t decimals, std::uint16_t width, platform::CharsOut text,
                bool& ok) {
  ok = false;
  std::fill(text.begin(), text.end(), '\0');
  if (!x.Finite() || x.Subnormal() || decimals < 0) return;

  const bool neg = x < 0;
  x = xreal::Abs(x);

  // The rounding term is built from stored quotients and summed within one
  // expression; only the store back into x cuts to a double.
  Real p = 1;
  for (int i = 0; i < decimals; ++i) p = p / 10;
  constexpr Real kNudge = 0x1.0000000000001p0;  // 1 + 2^-52
  // Rounding before the digits are counted lets a carry add a place: 9.996 with 2 decimals becomes
  // about 10.001, so e ends as 1.
  x = x + p * 0.5 * kNudge;

  int e = 0;
  while (x >= 10) {
    x = x / 10;
    ++e;
  }

  const long size = static_cast<long>(text.size());
  // A place for the sign is counted even when x is positive: 12.5 with 1 decimal needs 1 + 1 + 3 =
  // 5 columns.
  const long m = decimals >= 1 ? e + decimals + 3 : e + 2;
  if (m > size || m > width) return;
  const long w = std::min<long>(width, size);

  long pos = 0;
  auto digit = [&] {
    std::int64_t c = 0;
    xreal::IntegerPart(x, c);
    text[pos++] = static_cast<char>('0' + c);
    x = x - c;
  };
  if (neg) text[pos++] = '-';
  digit();
  for (int i = 0; i < e; ++i) {
    x = x * 10;
    digit();
  }
  if (decimals >= 1) {
    text[pos++] = '.';
    for (int i = 0; i < decimals; ++i) {
      x = x * 10;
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
