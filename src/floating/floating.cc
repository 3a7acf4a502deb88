#include "floating/floating.h"

#include "platform/runtime/runtime.h"

namespace floating {
namespace {

using xreal::Ext;

// The integer part of a magnitude, or -1 when it is outside 0 ... 32767.
int Magnitude(const Ext& m) {
  if (!(m <= 65535)) return -1;
  std::int64_t whole = 0;
  xreal::IntegerPart(m, whole);
  return whole <= 32767 ? static_cast<int>(whole) : -1;
}

std::int16_t Truncate(const Ext& x, const char* who) {
  if (x >= 0) {
    int n = Magnitude(x);
    if (n >= 0) return static_cast<std::int16_t>(n);
  } else {
    int n = Magnitude(-x);
    if (n >= 0) return static_cast<std::int16_t>(-n);
  }
  platform::RunTimeError(who);
}

}  // namespace

std::int16_t TruncInt(Real x) {
  return Truncate(x, "value out of range in TruncInt");
}

std::int16_t RoundIntInModel(Real x) {
  // Cut to 64 bits, the sum has the integer part it has cut to a double.
  return Truncate(x >= 0 ? Ext(x) + 0.5 : Ext(x) - 0.5, "value out of range in RoundInt");
}

std::int16_t RoundInt(Real x) {
  // Every screen position comes through here. Below 2^15 the sum's integer
  // part, floor(|x| + 1/2), comes straight from the double's bits.
  const std::uint64_t bits = x.Bits();
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field < 1023 + 15) {
    int magnitude = 0;
    if (field >= 1022) {  // |x| >= 1/2; |x| = m 2^-shift
      const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
      const int shift = 1075 - field;
      magnitude = static_cast<int>((m + (std::uint64_t{1} << (shift - 1))) >> shift);
    }
    if (magnitude <= 32767) return static_cast<std::int16_t>(bits >> 63 ? -magnitude : magnitude);
  }
  return RoundIntInModel(x);
}

Real FloatInt(std::int16_t i) {
  return i;
}

}  // namespace floating
