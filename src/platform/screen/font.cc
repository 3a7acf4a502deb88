#include "platform/screen/font.h"

#include <cstring>

namespace platform {
namespace fontdata {
// Generated at build time from the Shinonome fonts.
extern const std::uint8_t kAnk[256 * 16];
extern const std::uint8_t kJisPresent[94 * 94];
extern const std::uint8_t kJis[94 * 94 * 32];
}  // namespace fontdata

namespace {

// The JIS X 0208 row and cell (0 to 93 each) of a Shift-JIS code, or false.
bool JisCell(std::uint16_t code, int& row, int& cell) {
  int lead = code >> 8, trail = code & 0xFF;
  int pair;  // each lead byte covers two JIS rows
  if (lead >= 0x81 && lead <= 0x9F) {
    pair = lead - 0x81;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    pair = lead - 0xC1;
  } else {
    return false;
  }
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
  int t = trail - 0x40 - (trail > 0x7F ? 1 : 0);  // 0 to 187
  row = 2 * pair + (t >= 94 ? 1 : 0);
  cell = t % 94;
  return true;
}

}  // namespace

const std::uint8_t* GetAnkFont() {
  return fontdata::kAnk;
}

const std::uint8_t* FindKanjiGlyph(std::uint16_t code) {
  int row, cell;
  if (!JisCell(code, row, cell) || !fontdata::kJisPresent[row * 94 + cell]) return nullptr;
  return &fontdata::kJis[(row * 94 + cell) * 32];
}

bool GetKanjiPattern(std::uint16_t code, std::uint8_t pattern[32]) {
  const std::uint8_t* glyph = FindKanjiGlyph(code);
  if (!glyph) {
    std::memset(pattern, 0, 32);
    return false;
  }
  std::memcpy(pattern, glyph, 32);
  return true;
}

}  // namespace platform
