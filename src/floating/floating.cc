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

std::int16_t RoundInt(Real x) {
  // Cut to 64 bits, the sum has the integer part it has cut to a double.
  return Truncate(x >= 0 ? Ext(x) + 0.5 : Ext(x) - 0.5, "value out of range in RoundInt");
}

Real FloatInt(std::int16_t i) {
  return i;
}

}  // namespace floating
