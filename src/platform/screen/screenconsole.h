// Console text on the graphics screen, as a PC console shows it in graphics
// mode: 8x16 cells, 80 columns by 30 rows, light grey on black.
#pragma once

#include <string_view>

namespace platform {

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 30;
constexpr int kConsoleForeground = 7;
constexpr int kConsoleBackground = 0;

struct ScreenConsoleState {
  int row = 0;  // 0-based cursor
  int column = 0;
  // The cursor sequence ESC [ row ; column f being read.
  enum class Escape { kNone, kEscape, kSequence } escape = Escape::kNone;
  int params[2] = {0, 0};
  int paramCount = 0;
  unsigned char lead = 0;  // first byte of a double-byte character, or 0
};
extern ScreenConsoleState screenConsole;
void ResetScreenConsole();

// Cursor to row 0, column 0; any half-read sequence or character is dropped.
void HomeScreenConsole();

// One byte written to the standard output. CR, LF and the cursor sequence
// move the cursor; other control bytes show nothing. Text past the last row
// stays on the last row: the screen never scrolls.
void ScreenConsoleByte(unsigned char byte);
// The bytes one after another, as ScreenConsoleByte takes them.
void ScreenConsoleText(std::string_view bytes);

}  // namespace platform
