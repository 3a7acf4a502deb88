#include "platform/screen/textcell.h"

#include <array>
#include <cstring>

#include "platform/screen/font.h"
#include "platform/screen/screen.h"

namespace platform {

namespace {

// The eight pixels of a glyph byte, most significant bit leftmost: one
// 8-byte copy a glyph byte.
using Octet = std::array<std::uint8_t, 8>;
constexpr std::array<Octet, 256> kExpanded = [] {
  std::array<Octet, 256> table{};
  for (int bits = 0; bits < 256; ++bits)
    for (int k = 0; k < 8; ++k)
      table[bits][k] = (bits >> (7 - k)) & 1 ? kTextForeground : kTextBackground;
  return table;
}();

// The rows unrolled, and the screen's stride known at compile time: a cell
// is drawn thousands of times in a listing, and a row is then a load, a table
// look-up and a store. kStride 0 takes the stride given.
template <int kBytesPerRow, int kStride>
void DrawGlyph(std::uint8_t* out, int stride, const std::uint8_t* glyph) {
  if constexpr (kStride != 0) stride = kStride;
#pragma GCC unroll 16
  for (int r = 0; r < kTextCellHeight; ++r) {
    std::uint8_t* row = out + r * stride;
    std::memcpy(row, kExpanded[glyph[kBytesPerRow * r]].data(), 8);
    if constexpr (kBytesPerRow == 2) std::memcpy(row + 8, kExpanded[glyph[2 * r + 1]].data(), 8);
  }
}

// Each stride its own function, so that the screen's path keeps its
// registers free.
template <int kStride>
[[gnu::noinline]] void DrawCode(std::uint8_t* out, int stride, std::uint16_t code) {
  static constexpr std::uint8_t kBlank[32] = {};
  if (code < 0x100) {
    DrawGlyph<1, kStride>(out, stride, GetAnkFont() + 16 * code);
    return;
  }
  const std::uint8_t* glyph = FindKanjiGlyph(code);
  DrawGlyph<2, kStride>(out, stride, glyph ? glyph : kBlank);
}

}  // namespace

void DrawScreenTextCell(std::uint8_t* out, std::uint16_t code) {
  DrawCode<kScreenWidth>(out, kScreenWidth, code);
}

void DrawScreenTextRun(std::uint8_t* out, const unsigned char* codes, int count) {
  const std::uint8_t* font = GetAnkFont();
  // Two cells at a time: a row of both is one 16-byte store, and the stores,
  // not the look-ups, are what a listing waits for.
  int i = 0;
  for (; i + 2 <= count; i += 2, out += 2 * kTextCellWidth) {
    const std::uint8_t* left = font + 16 * codes[i];
    const std::uint8_t* right = font + 16 * codes[i + 1];
#pragma GCC unroll 16
    for (int r = 0; r < kTextCellHeight; ++r) {
      std::uint8_t both[16];
      std::memcpy(both, kExpanded[left[r]].data(), 8);
      std::memcpy(both + 8, kExpanded[right[r]].data(), 8);
      std::memcpy(out + r * kScreenWidth, both, 16);
    }
  }
  if (i < count) DrawGlyph<1, kScreenWidth>(out, kScreenWidth, font + 16 * codes[i]);
}

void DrawTextCell(std::uint8_t* out, int stride, std::uint16_t code) {
  if (stride == kScreenWidth) {
    DrawCode<kScreenWidth>(out, stride, code);
  } else {
    DrawCode<0>(out, stride, code);
  }
}

}  // namespace platform
