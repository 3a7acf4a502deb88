// Numbers as text in caller-supplied character arrays, right-aligned.
#pragma once

#include <cstdint>

#include "platform/chars.h"
#include "xreal/xreal.h"

namespace realconv {

// value in decimal, right-aligned with blanks in `width` columns (cut to the
// array); a longer number is written whole, cut to its lowest digits.
void UIntToText(std::uint16_t value, std::uint16_t width, platform::CharsOut text);

// x in fixed point with `decimals` digits after the point, right-aligned in
// `width` columns. On failure the text is empty and `ok` false.
void RealToText(xreal::Real x, std::int16_t decimals, std::uint16_t width, platform::CharsOut text,
                bool& ok);

}  // namespace realconv
