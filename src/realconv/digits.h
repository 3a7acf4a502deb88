// The significant digits of a stored real: an integer conversion for the
// usual magnitudes, the library's exact one for every value.
#pragma once

#include <cstdint>

#include "xreal/xreal.h"

namespace realconv {

// The `count` significant digits of a magnitude, rounded to nearest with ties
// to even on its exact binary value, and the decimal exponent of the first.
// Zero has zeros and exponent 0.
struct Digits {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

// n (1 to 17) digits of the finite, non-negative double with these bits, in
// integers; false, with `d` unspecified, for a magnitude outside its range
// (below about 10^(n-23), from 2^128 up).
bool FastDigits(std::uint64_t bits, int n, Digits& d);
// The same with the n digits written to `out`, where a caller wants them.
bool FastDigits(std::uint64_t bits, int n, char* out, int& decimalExponent);

// The same from std::to_chars, for every finite non-negative magnitude.
Digits LibraryDigits(xreal::Real magnitude, int n);

}  // namespace realconv
