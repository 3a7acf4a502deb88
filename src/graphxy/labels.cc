/*
 * Builds short tick labels in the caller's buffer from real values. IntLabel rounds and puts the
 * sign on itself; RealLabel picks a number of decimals with IsWhole, converts, then shortens the
 * text in place. Both strip the padding blanks that a conversion may leave in front, since the
 * axes place labels by their length.
 */
#include "graphxy/labels.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "floating/floating.h"
#include "graphxy/strings.h"
#include "platform/runtime/runtime.h"
#include "realconv/realconv.h"

namespace graphxy {
namespace {

void DropLeadingBlanks(platform::CharsOut text) {
  const std::size_t length = platform::TextLength(text);
  std::size_t blanks = 0;
  while (blanks < length && text[blanks] == ' ') ++blanks;
  if (blanks == 0) return;
  // Copying from front to back is safe for the overlap, as each byte moves only to the left.
  for (std::size_t i = blanks; i < length; ++i) text[i - blanks] = text[i];
  text[length - blanks] = '\0';
}

constexpr char kMinus[] = "-";
constexpr char kMilli[] = "m";

}  // namespace

void IntLabel(Real v, platform::CharsOut text) {
  const int n = floating::RoundInt(v);
  std::array<char, 41> work;
  // RoundInt gives at most 32767 in magnitude, so the absolute value fits the unsigned conversion.
  realconv::UIntToText(static_cast<std::uint16_t>(std::abs(n)), 10, work);
  DropLeadingBlanks(work);
  Assign(text, work);
  // The sign comes from v itself, so -0.3 shows as -0.
  if (v < 0) Concat(text, platform::Chars(kMinus, 1), text);
}

bool IsWhole(Real v, std::int16_t m) {
  const Real w = xreal::Abs(v) * m;
  // Ends the run for a product of 2^31 or more instead of testing it.
  if (!(w < 2147483648.0)) platform::RunTimeError("value out of range in IsWhole");
  const Real f = w - xreal::Trunc(w);
  return f < 0.0001;
}

void RealLabel(Real v, std::uint16_t mode, platform::CharsOut text) {
  bool scaled = false;
  if ((mode == 2 && xreal::Abs(v) < 0.09999) || (mode == 3 && xreal::Abs(v) < 0.009999)) {
    scaled = true;
    v = v * 1000;
  }

  std::int16_t d;
  std::uint16_t w;
  if (xreal::Abs(v) >= 99.9) {
    d = 2;
    w = 10;
  } else {
    // Takes the fewest decimals that show v exactly enough: 0.25 fails at 10 (2.5) and passes at
    // 100 (25), so d = 2 and w = 6.
    d = IsWhole(v, 10) ? 1 : IsWhole(v, 100) ? 2 : IsWhole(v, 1000) ? 3 : IsWhole(v, 10000) ? 4 : 5;
    w = static_cast<std::uint16_t>(d + 4);
  }

  bool ok;
  realconv::RealToText(v, d, w, text, ok);
  DropLeadingBlanks(text);

  std::size_t n = platform::TextLength(text);
  // A failed conversion leaves nothing to shorten.
  if (n == 0) return;
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  // d is at least 1, so the zeros removed above are decimals: 50.0 loses its last zero, then its
  // point, and stays 50.
  if (n > 0 && text[n - 1] == '.') text[--n] = '\0';

  bool hasPoint = false;
  for (std::size_t i = 0; i < n; ++i) hasPoint = hasPoint || text[i] == '.';
  // Only a whole text ending in three zeros is shortened: 2000 becomes 2k and 1500 stays as it is.
  if (n >= 4 && !hasPoint && !scaled && text[n - 3] == '0' && text[n - 2] == '0' &&
      text[n - 1] == '0') {
    text[n - 3] = 'k';
    text[n - 2] = '\0';
  }

  if (scaled) Concat(text, text, platform::Chars(kMilli, 1));
}

}  // namespace graphxy
