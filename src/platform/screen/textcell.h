// One character cell of text as the PC draws it: an 8x16 glyph for a
// single-byte code, 16x16 for a double-byte one, light grey on black.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;
constexpr std::uint8_t kTextForeground = 7;
constexpr std::uint8_t kTextBackground = 0;

// Writes the glyph of `code` (a single byte below 0x100, else lead << 8 |
// trail) into the palette-index pixels at `out`, `stride` pixels a row. The
// caller keeps the whole cell inside the buffer. A double-byte code without
// a glyph draws blank.
void DrawTextCell(std::uint8_t* out, int stride, std::uint16_t code);
// The same at the screen's stride (kScreenWidth), for its console.
void DrawScreenTextCell(std::uint8_t* out, std::uint16_t code);
// The same for `count` single-byte codes in cells side by side from `out` on.
void DrawScreenTextRun(std::uint8_t* out, const unsigned char* codes, int count);

}  // namespace platform
