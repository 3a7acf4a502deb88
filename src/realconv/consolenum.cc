#include "realconv/consolenum.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "realconv/digits.h"

namespace realconv {

// std::to_chars is exact.
Digits LibraryDigits(xreal::Real magnitude, int n) {
  char buffer[32];
  const std::to_chars_result end = std::to_chars(
      buffer, buffer + sizeof buffer, magnitude.ToDouble(), std::chars_format::scientific, n - 1);
  Digits result;
  const char* p = buffer;
  for (; p < end.ptr && *p != 'e'; ++p)
    if (*p != '.') result.digits[result.count++] = *p;
  // The exponent: 'e', its sign, at least two digits.
  const bool negative = p + 1 < end.ptr && p[1] == '-';
  int exponent = 0;
  for (p += 2; p < end.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  result.exponent = negative ? -exponent : exponent;
  return result;
}

namespace {

// Room for the longest text (sign, 17 digits, two filling zeros, point,
// E-324) and the usual widths.
constexpr int kCapacity = 64;

// Rare, and kept out of the usual path, which it would slow down.
[[gnu::noinline]] std::string Widened(const char* text, int length, int width) {
  return std::string(static_cast<std::size_t>(width - length), ' ')
      .append(text, static_cast<std::size_t>(length));
}

// Texts are built to end at the end of a buffer of blanks, so that the
// string is made once, already right-aligned.
class AlignedText {
 public:
  AlignedText() { std::memset(buffer_, ' ', kCapacity); }

  char* end() { return buffer_ + kCapacity; }

  // The text from `first` to the end in `width` columns.
  std::string From(const char* first, int width) const {
    const auto length = static_cast<int>(buffer_ + kCapacity - first);
    const int size = std::max(width, length);
    if (size > kCapacity) return Widened(first, length, size);
    return std::string(buffer_ + kCapacity - size, static_cast<std::size_t>(size));
  }

 private:
  // 16 bytes of room after the text for PutDigits.
  char buffer_[kCapacity + 16];
};

// `count` digits from the `from`th (at most the 4th), copied as a whole 16
// bytes with no library call: the room after the text takes what runs over.
char* PutDigits(char* p, const Digits& d, int from, int count) {
  static_assert(sizeof d.digits >= 3 + 16);
  std::memcpy(p, d.digits + from, 16);
  return p + count;
}

// 'E', the exponent's sign and its digits.
inline void PutExponent(char* p, int exponent) {
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
  if (magnitude >= 10) *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p = static_cast<char>('0' + magnitude % 10);
}

int ExponentLength(int exponent) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  return 2 + (magnitude < 10 ? 1 : magnitude < 100 ? 2 : 3);
}

// Infinities and NaNs cannot come from the data file; they get a plain
// marker rather than digits. Null for a finite x.
const char* NotFinite(xreal::Real x) {
  const auto bits = x.Bits();
  if (((bits >> 52) & 0x7FF) != 0x7FF) return nullptr;
  const bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
  return nan ? " NAN" : (bits >> 63) ? "-INF" : " INF";
}

std::string MarkerText(const char* marker, int width) {
  AlignedText text;
  char* const first = text.end() - 4;
  std::memcpy(first, marker, 4);
  return text.From(first, width);
}

// Below zero; -0 is not.
bool Negative(xreal::Real x) {
  return (x.Bits() >> 63) != 0 && (x.Bits() << 1) != 0;
}

xreal::Real Magnitude(xreal::Real x) {
  return std::bit_cast<xreal::Real>(x.Bits() & ~(std::uint64_t{1} << 63));
}

int Clamped(int digits) {
  return std::clamp(digits, 1, 17);
}

Digits DecimalDigits(xreal::Real magnitude, int n) {
  Digits d;
  if (FastDigits(magnitude.Bits(), n, d)) return d;
  return LibraryDigits(magnitude, n);
}

}  // namespace

std::string IntText(int value, int width) {
  auto magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  AlignedText text;
  char* first = text.end();
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  return text.From(first, width);
}

std::string RealText(xreal::Real x, int digits, int width) {
  if (const char* marker = NotFinite(x)) return MarkerText(marker, width);
  const int n = Clamped(digits);
  const Digits d = DecimalDigits(Magnitude(x), n);
  AlignedText text;
  char* const first = text.end() - (2 + n + ExponentLength(d.exponent));
  char* p = first;
  *p++ = Negative(x) ? '-' : ' ';
  *p++ = d.digits[0];
  *p++ = '.';
  p = PutDigits(p, d, 1, d.count - 1);
  PutExponent(p, d.exponent);
  return text.From(first, width);
}

std::string EngineeringText(xreal::Real x, int digits, int width) {
  if (const char* marker = NotFinite(x)) return MarkerText(marker, width);
  const int n = Clamped(digits);
  const Digits d = DecimalDigits(Magnitude(x), n);
  // Rounding first, so that a value rounding up to a new power gets the
  // exponent of that power.
  int shift = d.exponent % 3;
  if (shift < 0) shift += 3;
  const int before = shift + 1;
  const int exponent = d.exponent - shift;
  AlignedText text;
  char* const first = text.end() - (2 + std::max(before, n) + ExponentLength(exponent));
  char* p = first;
  *p++ = Negative(x) ? '-' : ' ';
  // Fewer digits than the places before the point: zeros fill them.
  p = PutDigits(p, d, 0, std::min(before, d.count));
  for (int i = d.count; i < before; ++i) *p++ = '0';
  *p++ = '.';
  if (d.count > before) p = PutDigits(p, d, before, d.count - before);
  PutExponent(p, exponent);
  return text.From(first, width);
}

}  // namespace realconv
