#include "realconv/consolenum.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime.h"

namespace realconv {
namespace {

std::string RightAligned(std::string text, int width) {
  if (width > 0 && static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// The n significant digits of |x|, rounded to nearest with ties to even on
// its exact binary value, and the decimal exponent of the first digit.
// glibc's conversion is exact when it runs in round-to-nearest.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits DecimalDigits(double magnitude, int n) {
  char buffer[64];
  platform::InDefaultFpEnv([&] { std::snprintf(buffer, sizeof buffer, "%.*e", n - 1, magnitude); });
  Digits result;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') result.digits += *p;
  result.exponent = std::atoi(p + 1);
  return result;
}

std::string ExponentText(int exponent) {
  return std::string("E") + (exponent < 0 ? '-' : '+') + std::to_string(std::abs(exponent));
}

// Infinities and NaNs cannot come from the data file; they get a plain
// marker rather than digits. Classified by bits: the traps would fire.
bool NotFinite(double x, std::string& text) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  if (((bits >> 52) & 0x7FF) != 0x7FF) return false;
  const bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
  text = nan ? " NAN" : (bits >> 63) ? "-INF" : " INF";
  return true;
}

bool Negative(double x) {
  return (std::bit_cast<std::uint64_t>(x) >> 63) != 0 && x != 0.0;
}

double Magnitude(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63));
}

int Clamped(int digits) {
  return std::clamp(digits, 1, 17);
}

}  // namespace

std::string IntText(int value, int width) {
  return RightAligned(std::to_string(value), width);
}

std::string RealText(double x, int digits, int width) {
  std::string text;
  if (NotFinite(x, text)) return RightAligned(text, width);
  const int n = Clamped(digits);
  const Digits d = DecimalDigits(Magnitude(x), n);
  text = Negative(x) ? "-" : " ";
  text += d.digits[0];
  text += '.';
  text += d.digits.substr(1);
  text += ExponentText(d.exponent);
  return RightAligned(text, width);
}

std::string EngineeringText(double x, int digits, int width) {
  std::string text;
  if (NotFinite(x, text)) return RightAligned(text, width);
  const int n = Clamped(digits);
  Digits d = DecimalDigits(Magnitude(x), n);
  // Rounding first, so that a value rounding up to a new power gets the
  // exponent of that power.
  int shift = d.exponent % 3;
  if (shift < 0) shift += 3;
  const std::size_t before = static_cast<std::size_t>(shift) + 1;
  // Fewer digits than the places before the point: zeros fill them.
  if (d.digits.size() < before) d.digits.append(before - d.digits.size(), '0');
  text = Negative(x) ? "-" : " ";
  text += d.digits.substr(0, before);
  text += '.';
  text += d.digits.substr(before);
  text += ExponentText(d.exponent - shift);
  return RightAligned(text, width);
}

}  // namespace realconv
