// Glyphs for text on the graphics screen, compiled into the program.
#pragma once

#include <cstdint>

namespace platform {

// 256 glyphs of 8x16 for the single-byte codes: 16 bytes each, row 0 first,
// bit 7 leftmost.
const std::uint8_t* GetAnkFont();

// The 16x16 glyph of a double-byte Shift-JIS code: 32 bytes, two per row
// (left half first), row 0 first, bit 7 leftmost. False when the code has none.
bool GetKanjiPattern(std::uint16_t code, std::uint8_t pattern[32]);
// The same glyph where the font holds it, or null when the code has none.
const std::uint8_t* FindKanjiGlyph(std::uint16_t code);

}  // namespace platform
