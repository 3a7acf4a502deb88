// The console's number formats (value echo, listing, messages).
#pragma once

#include <string>

#include "xreal/xreal.h"

namespace realconv {

// A 16-bit integer right-aligned with blanks in `width` columns, '-' before
// a negative one; a longer text whole.
std::string IntText(int value, int width);

// x with `digits` significant digits (1 to 17; others are taken as the
// nearest of these) in `width` columns: sign place ('-' or blank), d.ddd,
// 'E', exponent sign and digits (E+0 for zero); rounded to nearest, ties to
// even, on the exact binary value. One digit is written "d.".
std::string RealText(xreal::Real x, int digits, int width);

// The same with one to three digits before the point, so that the exponent
// is a multiple of 3; when `digits` is fewer than those places, zeros fill
// them ("420.E+0" for 420 with 2 digits).
std::string EngineeringText(xreal::Real x, int digits, int width);

}  // namespace realconv
