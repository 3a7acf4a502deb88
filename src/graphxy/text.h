// Text on the graphics screen, drawn from glyph bitmaps in opaque cells.
#pragma once

#include <cstdint>

#include "platform/chars.h"

namespace graphxy {

// Every byte as an 8x16 glyph; a magnification above 1 doubles that direction.
void DrawAnkText(std::uint16_t x, std::uint16_t y, platform::Chars text, std::uint16_t colour,
                 std::uint16_t xMag, std::uint16_t yMag);

// Shift-JIS text: a byte of 80h or more starts a 16x16 double-byte character;
// single-byte characters sit 3 rows lower (6 doubled).
void DrawText(std::uint16_t x, std::uint16_t y, platform::Chars text, std::uint16_t colour,
              std::uint16_t xMag, std::uint16_t yMag);

}  // namespace graphxy
