#include "graphxy/text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/font.h"
#include "platform/screen/screen.h"

namespace graphxy {
namespace {

constexpr int kMaxCoordinate = 32767;  // the screen's coordinates are 16-bit signed

// A cell position moved on by an advance or a row offset: still a 16-bit
// unsigned value, or the run ends.
int Offset(int position, int by) {
  int moved = position + by;
  if (moved > 0xFFFF) platform::RunTimeError("text position out of range");
  return moved;
}

// The pixels of a glyph byte as masks, 0xFF where a bit is 1, bit 7
// leftmost: eight of them, or sixteen when each column is doubled. A row's
// colours are then a few table look-ups, not a loop over its bits.
template <int kPerBit>
constexpr auto kMasks = [] {
  std::array<std::array<std::uint8_t, 8 * kPerBit>, 256> table{};
  for (int bits = 0; bits < 256; ++bits)
    for (int j = 0; j < 8 * kPerBit; ++j)
      table[bits][j] = (bits >> (7 - j / kPerBit)) & 1 ? 0xFF : 0;
  return table;
}();

// `bytes` glyph bytes (leftmost first) as colours at `out`.
template <int kPerBit>
void ExpandRow(const std::uint8_t* bytes, int count, std::uint8_t colour, std::uint8_t* out) {
  const std::uint64_t all = colour * std::uint64_t{0x0101010101010101};
  for (int i = 0; i < count; ++i)
    for (int h = 0; h < kPerBit; ++h, out += 8) {
      std::uint64_t mask;
      std::memcpy(&mask, kMasks<kPerBit>[bytes[i]].data() + 8 * h, 8);
      mask &= all;
      std::memcpy(out, &mask, 8);
    }
}

// Row of `width` bits, bit 0 (the rightmost pixel) first.
void DrawGlyphRow(unsigned bits, int width, int x, int y, std::uint16_t colour,
                  std::uint16_t xMag) {
  const bool doubled = xMag > 1;
  const int last = doubled ? x + 2 * (width - 1) : x + width - 1;
  if (y < 0 || y > kMaxCoordinate || x < 0 || last > kMaxCoordinate || (doubled && x == 0)) {
    platform::RunTimeError("text position out of range");
  }
  // Column k's pixels at x + k, or at x + 2k - 1 and x + 2k when doubled;
  // the screen plots the row right to left, as the bits are taken.
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(width == 16 ? bits >> 8 : bits),
                                 static_cast<std::uint8_t>(bits)};
  const int count = width / 8;
  std::uint8_t colours[32];
  const auto on = static_cast<std::uint8_t>(colour);
  if (doubled) {
    ExpandRow<2>(bytes + 2 - count, count, on, colours);
  } else {
    ExpandRow<1>(bytes + 2 - count, count, on, colours);
  }
  platform::PlotRow(doubled ? x - 1 : x, y, colours, doubled ? 2 * width : width);
}

}  // namespace

void DrawGlyphRow8(std::uint8_t bits, int x, int y, std::uint16_t colour, std::uint16_t xMag) {
  DrawGlyphRow(bits, 8, x, y, colour, xMag);
}

void DrawGlyphRow16(std::uint16_t bits, int x, int y, std::uint16_t colour, std::uint16_t xMag) {
  DrawGlyphRow(bits, 16, x, y, colour, xMag);
}

void FetchKanjiGlyph(std::uint8_t lead, std::uint8_t trail, std::uint8_t glyph[32]) {
  // A failed request draws a blank cell, not what the service left behind.
  std::memset(glyph, 0, 32);
  if (platform::GetKanjiPattern(static_cast<std::uint16_t>(lead << 8 | trail), glyph)) return;
  std::memset(glyph, 0, 32);
  platform::ConsoleWrite(" error Kanji code ");
  for (;;) {
    unsigned char key = platform::ReadKey('E');
    if (key == 'E' || key == 'e') break;
  }
}

void DrawAnkText(std::uint16_t x, std::uint16_t y, platform::Chars text, std::uint16_t colour,
                 std::uint16_t xMag, std::uint16_t yMag) {
  const std::size_t length = platform::TextLength(text);
  if (length == 0) return;
  const std::uint8_t* font = platform::GetAnkFont();
  if (font == nullptr) platform::RunTimeError("no font table");
  int cellX = x;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t* glyph = font + 16 * static_cast<unsigned char>(text[i]);
    for (int r = 0; r < 16; ++r) {
      if (yMag > 1) {
        DrawGlyphRow8(glyph[r], cellX, y + 2 * r, colour, xMag);
        DrawGlyphRow8(glyph[r], cellX, y + 2 * r + 1, colour, xMag);
      } else {
        DrawGlyphRow8(glyph[r], cellX, y + r, colour, xMag);
      }
    }
    cellX = Offset(cellX, xMag > 1 ? 16 : 8);
  }
}

void DrawText(std::uint16_t x, std::uint16_t y, platform::Chars text, std::uint16_t colour,
              std::uint16_t xMag, std::uint16_t yMag) {
  const std::size_t length = platform::TextLength(text);
  int cellX = x;
  std::size_t i = 0;
  // The first pass runs even for an empty text; its NUL draws nothing.
  do {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (c >= 0x80) {
      if (i + 1 >= text.size()) platform::RunTimeError("index out of range in DrawText");
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      i += 2;
      std::uint8_t glyph[32];
      FetchKanjiGlyph(c, trail, glyph);
      for (int r = 0; r < 16; ++r) {
        const auto w = static_cast<std::uint16_t>(glyph[2 * r] << 8 | glyph[2 * r + 1]);
        if (yMag > 1) {
          DrawGlyphRow16(w, cellX, y + 2 * r, colour, xMag);
          DrawGlyphRow16(w, cellX, y + 2 * r + 1, colour, xMag);
        } else {
          DrawGlyphRow16(w, cellX, y + r, colour, xMag);
        }
      }
      cellX = Offset(cellX, xMag > 1 ? 32 : 16);
    } else {
      const char one[1] = {static_cast<char>(c)};
      const int ankY = Offset(y, yMag > 1 ? 6 : 3);
      DrawAnkText(static_cast<std::uint16_t>(cellX), static_cast<std::uint16_t>(ankY), one, colour,
                  xMag, yMag);
      i += 1;
      cellX = Offset(cellX, xMag > 1 ? 16 : 8);
    }
  } while (i < length);
}

}  // namespace graphxy
