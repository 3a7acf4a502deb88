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

char* TextRoom::Start() {
  std::memset(chars_, ' ', sizeof chars_);
  return chars_ + kBlanks;
}

std::string_view TextRoom::Aligned(const char* first, const char* last, int width) {
  const auto length = static_cast<int>(last - first);
  const int blanks = std::max(width - length, 0);
  if (first - blanks < chars_) {
    wide_.assign(static_cast<std::size_t>(blanks), ' ').append(first, last);
    return wide_;
  }
  return {first - blanks, static_cast<std::size_t>(blanks + length)};
}

namespace {

// A short text is copied at a fixed length and cut: the library's copy of a
// short variable length (rep movs) cost more than the whole conversion.
std::string Made(std::string_view text) {
  constexpr std::size_t kShort = 15;  // the longest a string holds in itself
  static_assert(kShort + 1 <= 16);
  if (text.size() > kShort) return std::string(text);
  std::string made(text.data(), kShort);  // the room has bytes after the text
  made.resize(text.size());
  return made;
}

// `count` digits from the `from`th (at most the 4th), copied as a whole 16
// bytes with no library call: the room after the text takes what runs over.
char* PutDigits(char* p, const Digits& d, int from, int count) {
  static_assert(sizeof d.digits >= 3 + 16);
  std::memcpy(p, d.digits + from, 16);
  return p + count;
}

// 'E', the exponent's sign and its digits; the end of the text.
inline char* PutExponent(char* p, int exponent) {
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
  if (magnitude >= 10) *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return p;
}

// Infinities and NaNs cannot come from the data file; they get a plain
// marker rather than digits. Null for a finite x.
const char* NotFinite(xreal::Real x) {
  const auto bits = x.Bits();
  if (((bits >> 52) & 0x7FF) != 0x7FF) return nullptr;
  const bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
  return nan ? " NAN" : (bits >> 63) ? "-INF" : " INF";
}

std::string_view MarkerText(const char* marker, int width, TextRoom& room) {
  char* const first = room.Start();
  std::memcpy(first, marker, 4);
  return room.Aligned(first, first + 4, width);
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

std::string_view IntText(int value, int width, TextRoom& room) {
  auto magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* const last = room.Start() + 11;  // "-2147483648"
  char* first = last;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  return room.Aligned(first, last, width);
}

std::string_view RealText(xreal::Real x, int digits, int width, TextRoom& room) {
  if (const char* marker = NotFinite(x)) return MarkerText(marker, width, room);
  const int n = Clamped(digits);
  char* const first = room.Start();
  first[0] = Negative(x) ? '-' : ' ';
  // The digits go where they stand after the point, from the second on; the
  // first then moves before the point. Written in place: a copy of digits
  // just stored, read a word at a time, stalled on the stores.
  char* const digitsAt = first + 2;
  int exponent;
  if (!FastDigits(Magnitude(x).Bits(), n, digitsAt, exponent)) {
    const Digits d = LibraryDigits(Magnitude(x), n);
    std::memcpy(digitsAt, d.digits, static_cast<std::size_t>(n));
    exponent = d.exponent;
  }
  first[1] = first[2];
  first[2] = '.';
  return room.Aligned(first, PutExponent(digitsAt + n, exponent), width);
}

std::string IntText(int value, int width) {
  TextRoom room;
  return Made(IntText(value, width, room));
}

std::string RealText(xreal::Real x, int digits, int width) {
  TextRoom room;
  return Made(RealText(x, digits, width, room));
}

std::string EngineeringText(xreal::Real x, int digits, int width) {
  TextRoom room;
  if (const char* marker = NotFinite(x)) return Made(MarkerText(marker, width, room));
  const int n = Clamped(digits);
  const Digits d = DecimalDigits(Magnitude(x), n);
  // Rounding first, so that a value rounding up to a new power gets the
  // exponent of that power.
  int shift = d.exponent % 3;
  if (shift < 0) shift += 3;
  const int before = shift + 1;
  const int exponent = d.exponent - shift;
  char* const first = room.Start();
  char* p = first;
  *p++ = Negative(x) ? '-' : ' ';
  // Fewer digits than the places before the point: zeros fill them.
  p = PutDigits(p, d, 0, std::min(before, d.count));
  for (int i = d.count; i < before; ++i) *p++ = '0';
  *p++ = '.';
  if (d.count > before) p = PutDigits(p, d, before, d.count - before);
  return Made(room.Aligned(first, PutExponent(p, exponent), width));
}

}  // namespace realconv
