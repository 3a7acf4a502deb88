#include "floating/floating.h"

#include "platform/runtime/runtime.h"

namespace floating {
namespace {

// The integer part of a magnitude, or -1 when it is outside 0 ... 32767.
int Magnitude(double m) {
  if (!(m <= 65535.0)) return -1;
  int whole = static_cast<int>(m);
  return whole <= 32767 ? whole : -1;
}

std::int16_t Truncate(double x, const char* who) {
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

std::int16_t TruncInt(double x) {
  return Truncate(x, "value out of range in TruncInt");
}

std::int16_t RoundInt(double x) {
  return Truncate(x >= 0 ? x + 0.5 : x - 0.5, "value out of range in RoundInt");
}

double FloatInt(std::int16_t i) {
  return static_cast<double>(i);
}

}  // namespace floating
