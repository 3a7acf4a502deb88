// The PC's text screen as the page shows it before graphics mode: 80 columns
// by 25 rows of 8x16 cells, light grey on black, scrolling at the bottom.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextWidth = kTextColumns * 8;
constexpr int kTextHeight = kTextRows * 16;

struct TextScreenState {
  std::array<std::uint8_t, kTextWidth * kTextHeight> pixels{};  // palette indices
  int row = 0;                                                  // 0-based cursor
  int column = 0;
  enum class Escape { kNone, kEscape, kSequence } escape = Escape::kNone;
  int params[2] = {0, 0};
  int paramCount = 0;
  unsigned char lead = 0;  // first byte of a double-byte character, or 0
  bool changed = false;    // pixels written since the page took them
};
extern TextScreenState textScreen;

// Blank, the cursor home (mode 3 set again).
void ClearTextScreen();

// One byte of the standard output: CR, LF, BS, the cursor sequence
// ESC [ row ; column H (or f) and Shift-JIS characters.
void TextScreenByte(unsigned char byte);

}  // namespace platform
