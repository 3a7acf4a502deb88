#include "realconv/realconv.h"

namespace realconv {

// Placeholders until the conversions land.
void UIntToText(std::uint16_t, std::uint16_t, platform::CharsOut text) {
  if (!text.empty()) text[0] = '\0';
}
void RealToText(double, std::int16_t, std::uint16_t, platform::CharsOut text, bool& ok) {
  if (!text.empty()) text[0] = '\0';
  ok = false;
}

}  // namespace realconv
