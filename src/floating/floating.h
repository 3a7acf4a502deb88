// Conversions between reals and 16-bit integers.
#pragma once

#include <cstdint>

#include "xreal/xreal.h"

namespace floating {

using xreal::Real;

// Nearest integer, halves away from zero; accepts -32767.5 < x < 32767.5.
std::int16_t RoundInt(Real x);
// The exact value of i.
Real FloatInt(std::int16_t i);
// Integer part, toward zero; accepts -32768 < x < 32768.
std::int16_t TruncInt(Real x);

// RoundInt through the model's arithmetic alone, without the shortcut it
// takes for small doubles; the tests hold the shortcut to it.
std::int16_t RoundIntInModel(Real x);

}  // namespace floating
