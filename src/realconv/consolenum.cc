#include "realconv/consolenum.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace realconv {
namespace {

std::string RightAligned(std::string text, int width) {
  if (width > 0 && static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// The n significant digits of |x|, rounded to nearest with ties to even on
// its exact binary value, and the decimal exponent of the first digit.
// std::to_chars is exact.
struct Digits {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

Digits DecimalDigits(xreal::Real magnitude, int n) {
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

std::string ExponentText(int exponent) {
  char text[8] = {'E', exponent < 0 ? '-' : '+'};
  const std::to_chars_result end = std::to_chars(text + 2, text + sizeof text, std::abs(exponent));
  return std::string(text, end.ptr);
}

// Infinities and NaNs cannot come from the data file; they get a plain
// marker rather than digits.
bool NotFinite(xreal::Real x, std::string& text) {
  const auto bits = x.Bits();
  if (((bits >> 52) & 0x7FF) != 0x7FF) return false;
  const bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
  text = nan ? " NAN" : (bits >> 63) ? "-INF" : " INF";
  return true;
}

bool Negative(xreal::Real x) {
  return x < 0;
}

xreal::Real Magnitude(xreal::Real x) {
  return std::bit_cast<xreal::Real>(x.Bits() & ~(std::uint64_t{1} << 63));
}

int Clamped(int digits) {
  return std::clamp(digits, 1, 17);
}

}  // namespace

std::string IntText(int value, int width) {
  return RightAligned(std::to_string(value), width);
}

std::string RealText(xreal::Real x, int digits, int width) {
  std::string text;
  if (NotFinite(x, text)) return RightAligned(text, width);
  const int n = Clamped(digits);
  const Digits d = DecimalDigits(Magnitude(x), n);
  text.reserve(static_cast<std::size_t>(std::max(width, n + 8)));
  text += Negative(x) ? '-' : ' ';
  text += d.digits[0];
  text += '.';
  text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  text += ExponentText(d.exponent);
  return RightAligned(std::move(text), width);
}

std::string EngineeringText(xreal::Real x, int digits, int width) {
  std::string text;
  if (NotFinite(x, text)) return RightAligned(text, width);
  const int n = Clamped(digits);
  const Digits d = DecimalDigits(Magnitude(x), n);
  // Rounding first, so that a value rounding up to a new power gets the
  // exponent of that power.
  int shift = d.exponent % 3;
  if (shift < 0) shift += 3;
  const int before = shift + 1;
  text.reserve(static_cast<std::size_t>(std::max(width, n + 10)));
  text += Negative(x) ? '-' : ' ';
  // Fewer digits than the places before the point: zeros fill them.
  text.append(d.digits, static_cast<std::size_t>(std::min(before, d.count)));
  if (d.count < before) text.append(static_cast<std::size_t>(before - d.count), '0');
  text += '.';
  if (d.count > before) text.append(d.digits + before, static_cast<std::size_t>(d.count - before));
  text += ExponentText(d.exponent - shift);
  return RightAligned(std::move(text), width);
}

}  // namespace realconv
