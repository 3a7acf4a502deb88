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

// The steps under the two: one glyph row (bit 7 leftmost; clear bits in
// colour 0; with xMag above 1 every pixel doubled, from column x - 1), and
// the 16x16 glyph of a double-byte code. A code without a glyph prompts
// " error Kanji code ", waits for E and leaves the glyph blank.
void DrawGlyphRow8(std::uint8_t bits, int x, int y, std::uint16_t colour, std::uint16_t xMag);
void DrawGlyphRow16(std::uint16_t bits, int x, int y, std::uint16_t colour, std::uint16_t xMag);
void FetchKanjiGlyph(std::uint8_t lead, std::uint8_t trail, std::uint8_t glyph[32]);

}  // namespace graphxy
