// Conversions between reals and 16-bit integers.
#pragma once

#include <cstdint>

namespace floating {

// Nearest integer, halves away from zero; accepts -32767.5 < x < 32767.5.
std::int16_t RoundInt(double x);
// The exact value of i.
double FloatInt(std::int16_t i);
// Integer part, toward zero; accepts -32768 < x < 32768.
std::int16_t TruncInt(double x);

}  // namespace floating
