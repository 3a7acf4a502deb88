// An expected screen built from glyph bitmaps, for checking drawn text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/screen/font.h"
#include "platform/screen/screen.h"

namespace glyphtest {

using Pixels = decltype(platform::ScreenState::pixels);

// Paints an opaque cell: row r of the glyph is `bytesPerRow` bytes, bit 7 of
// each byte leftmost; doubled columns start one column left of x.
inline void PaintCell(Pixels& px, int x, int y, const std::uint8_t* rows, int bytesPerRow,
                      int colour, bool xDoubled, bool yDoubled) {
  auto put = [&](int cx, int cy, int c) {
    if (cx >= 0 && cy >= 0 && cx < platform::kScreenWidth && cy < platform::kScreenHeight) {
      px[cy * platform::kScreenWidth + cx] = static_cast<std::uint8_t>(c);
    }
  };
  for (int r = 0; r < 16; ++r) {
    for (int j = 0; j < 8 * bytesPerRow; ++j) {
      const int bit = (rows[r * bytesPerRow + j / 8] >> (7 - j % 8)) & 1;
      const int c = bit ? colour : 0;
      for (int dy = 0; dy < (yDoubled ? 2 : 1); ++dy) {
        const int cy = yDoubled ? y + 2 * r + dy : y + r;
        if (xDoubled) {
          put(x + 2 * j - 1, cy, c);
          put(x + 2 * j, cy, c);
        } else {
          put(x + j, cy, c);
        }
      }
    }
  }
}

inline const std::uint8_t* AnkGlyph(unsigned char c) {
  return platform::GetAnkFont() + 16 * c;
}

inline void PaintAnk(Pixels& px, int x, int y, unsigned char c, int colour, bool xd = false,
                     bool yd = false) {
  PaintCell(px, x, y, AnkGlyph(c), 1, colour, xd, yd);
}

// The glyph the platform gives for a code, blank when it has none.
struct KanjiGlyph {
  std::uint8_t rows[32];
  explicit KanjiGlyph(std::uint16_t code) {
    if (!platform::GetKanjiPattern(code, rows)) std::memset(rows, 0, sizeof rows);
  }
};

inline void PaintKanji(Pixels& px, int x, int y, std::uint16_t code, int colour, bool xd = false,
                       bool yd = false) {
  KanjiGlyph g(code);
  PaintCell(px, x, y, g.rows, 2, colour, xd, yd);
}

// Empty when the screen equals `want`, else the first differing pixel.
inline std::string Differs(const Pixels& want) {
  const Pixels& got = platform::screen.pixels;
  auto [a, b] = std::mismatch(got.begin(), got.end(), want.begin());
  if (a == got.end()) return "";
  const long at = a - got.begin();
  return "pixel (" + std::to_string(at % platform::kScreenWidth) + ", " +
         std::to_string(at / platform::kScreenWidth) + ") is " + std::to_string(*a) + ", not " +
         std::to_string(*b);
}

// Empty when the 8x16 block at (x, y) shows the single-byte glyph of c.
inline std::string AnkCellAt(int x, int y, unsigned char c, int colour = 7) {
  const std::uint8_t* g = AnkGlyph(c);
  for (int r = 0; r < 16; ++r) {
    for (int j = 0; j < 8; ++j) {
      const int want = (g[r] >> (7 - j)) & 1 ? colour : 0;
      const int got = platform::ReadPixel(x + j, y + r);
      if (got != want) {
        return "cell of '" + std::string(1, static_cast<char>(c)) + "' at (" + std::to_string(x) +
               ", " + std::to_string(y) + "): pixel (" + std::to_string(x + j) + ", " +
               std::to_string(y + r) + ") is " + std::to_string(got) + ", not " +
               std::to_string(want);
      }
    }
  }
  return "";
}

// Empty when the cells of `text` stand at (x, y), 8 pixels apart.
inline std::string AnkTextAt(int x, int y, const std::string& text, int colour = 7) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string d = AnkCellAt(x + 8 * static_cast<int>(i), y, text[i], colour);
    if (!d.empty()) return "\"" + text + "\": " + d;
  }
  return "";
}

}  // namespace glyphtest
