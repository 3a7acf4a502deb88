#include "platform/font.h"

#include <cstring>

namespace platform {

// Blank placeholder until the compiled glyph tables land.
const std::uint8_t* GetAnkFont() {
  static const std::uint8_t blank[4096] = {};
  return blank;
}

bool GetKanjiPattern(std::uint16_t, std::uint8_t pattern[32]) {
  std::memset(pattern, 0, 32);
  return false;
}

}  // namespace platform
