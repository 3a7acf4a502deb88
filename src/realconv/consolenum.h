// The console's number formats (value echo, listing, messages).
#pragma once

#include <string>
#include <string_view>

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

// Room for one of these texts that a caller keeps from call to call: a hot
// path gets its numbers' texts without making a string each time. A text
// stays until the room's next use; at least 16 bytes follow it in the room.
class TextRoom {
 public:
  // Blanks the room; a text of up to kLongest bytes is written from here.
  char* Start();
  // The text from `first` to `last`, right-aligned in `width` columns.
  std::string_view Aligned(const char* first, const char* last, int width);

  static constexpr int kBlanks = 64;
  static constexpr int kLongest = 32;

 private:
  char chars_[kBlanks + kLongest + 16];
  std::string wide_;  // a text with more blanks than the room has
};

// The texts of IntText and RealText, in `room`.
std::string_view IntText(int value, int width, TextRoom& room);
std::string_view RealText(xreal::Real x, int digits, int width, TextRoom& room);

}  // namespace realconv
