// Tick labels: short texts built from tick values.
#pragma once

#include <cstdint>

#include "platform/chars.h"
#include "xreal/xreal.h"

namespace graphxy {

using xreal::Real;

// The value rounded to an integer; "-" before it when v < 0 (so -0.3 is -0).
void IntLabel(Real v, platform::CharsOut text);

// A compact decimal text: trailing zeros removed, thousands as "k", small
// values scaled by 1000 and marked "m" (mode 2 below 0.09999, mode 3 below
// 0.009999, other modes never). A failed conversion gives an empty label.
void RealLabel(Real v, std::uint16_t mode, platform::CharsOut text);

// |v| * m is whole to within 0.0001 from below.
bool IsWhole(Real v, std::int16_t m);

}  // namespace graphxy
