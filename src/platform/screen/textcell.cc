#include "platform/screen/textcell.h"

#include <array>
#include <cstring>

#include "platform/screen/font.h"

namespace platform {

namespace {

// The eight pixels of a glyph byte, most significant bit leftmost.
using Octet = std::array<std::uint8_t, 8>;
constexpr std::array<Octet, 256> kExpanded = [] {
  std::array<Octet, 256> table{};
  for (int bits = 0; bits < 256; ++bits)
    for (int k = 0; k < 8; ++k)
      table[bits][k] = (bits >> (7 - k)) & 1 ? kTextForeground : kTextBackground;
  return table;
}();

void DrawGlyph(std::uint8_t* out, int stride, const std::uint8_t* glyph, int bytesPerRow) {
  for (int r = 0; r < kTextCellHeight; ++r, out += stride)
    for (int b = 0; b < bytesPerRow; ++b) std::memcpy(out + 8 * b, kExpanded[*glyph++].data(), 8);
}

}  // namespace

void DrawTextCell(std::uint8_t* out, int stride, std::uint16_t code) {
  if (code < 0x100) {
    DrawGlyph(out, stride, GetAnkFont() + 16 * code, 1);
    return;
  }
  std::uint8_t glyph[32];
  GetKanjiPattern(code, glyph);  // blank if none
  DrawGlyph(out, stride, glyph, 2);
}

}  // namespace platform
