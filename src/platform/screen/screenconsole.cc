#include "platform/screen/screenconsole.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display/display.h"
#include "platform/screen/screen.h"
#include "platform/screen/textcell.h"

namespace platform {

ScreenConsoleState screenConsole;

namespace {

constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsTrailByte(unsigned char c) {
  return c >= 0x40 && c <= 0xFC && c != 0x7F;
}
// The bytes that are a cell of its own when no sequence or pair is open.
constexpr std::array<bool, 256> kPlainSingle = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x100; ++c) plain[c] = !IsLeadByte(static_cast<unsigned char>(c));
  return plain;
}();

// A cell is always wholly on the screen, so it goes straight into the frame
// buffer.
void DrawCell(std::uint16_t code) {
  const int x = screenConsole.column * kTextCellWidth, y = screenConsole.row * kTextCellHeight;
  DrawScreenTextCell(&screen.pixels[y * kScreenWidth + x], code);
  // Plotted pixels wait for thousands: a display catches up when its time
  // has come.
  CellDrawn();
}

void NextLine() {
  ScreenConsoleState& s = screenConsole;
  if (s.row < kConsoleRows - 1) ++s.row;
}

// Moves the cursor past `cells` cells just drawn; a full line wraps at once,
// as the PC console does.
void Advance(int cells) {
  ScreenConsoleState& s = screenConsole;
  s.column += cells;
  if (s.column >= kConsoleColumns) {
    s.column = 0;
    NextLine();
  }
}

void DrawSingle(unsigned char c) {
  DrawCell(c);
  Advance(1);
}

void DrawDouble(unsigned char lead, unsigned char trail) {
  // A character never straddles two lines.
  if (screenConsole.column == kConsoleColumns - 1) Advance(1);
  DrawCell(static_cast<std::uint16_t>(lead << 8 | trail));
  Advance(2);
}

// Plain single-byte cells from `p` on, each line's part at once: only when
// no display looks between two cells. Returns where the plain bytes end.
const unsigned char* DrawPlainRun(const unsigned char* p, const unsigned char* end) {
  ScreenConsoleState& s = screenConsole;
  while (p != end && kPlainSingle[*p]) {
    const unsigned char* stop = p + std::min<std::ptrdiff_t>(end - p, kConsoleColumns - s.column);
    const unsigned char* q = p;
    while (q != stop && kPlainSingle[*q]) ++q;
    const int x = s.column * kTextCellWidth, y = s.row * kTextCellHeight;
    DrawScreenTextRun(&screen.pixels[y * kScreenWidth + x], p, static_cast<int>(q - p));
    CellDrawn();
    Advance(static_cast<int>(q - p));
    p = q;
  }
  return p;
}

void EndSequence(unsigned char final) {
  ScreenConsoleState& s = screenConsole;
  s.escape = ScreenConsoleState::Escape::kNone;
  if (final != 'f' && final != 'H') return;  // nothing else is obeyed
  // 1-based; a missing or zero number means 1.
  int row = s.paramCount >= 1 ? s.params[0] : 0;
  int column = s.paramCount >= 2 ? s.params[1] : 0;
  s.row = std::clamp(row, 1, kConsoleRows) - 1;
  s.column = std::clamp(column, 1, kConsoleColumns) - 1;
}

void SequenceByte(unsigned char c) {
  ScreenConsoleState& s = screenConsole;
  if (c >= '0' && c <= '9') {
    if (s.paramCount == 0) s.paramCount = 1;
    int& p = s.params[std::min(s.paramCount, 2) - 1];
    if (s.paramCount <= 2) p = std::min(p * 10 + (c - '0'), 9999);
  } else if (c == ';') {
    if (s.paramCount == 0) s.paramCount = 1;
    ++s.paramCount;
  } else if (c >= 0x40 && c <= 0x7E) {
    EndSequence(c);
  }
  // Other bytes inside a sequence are dropped.
}

}  // namespace

void ResetScreenConsole() {
  screenConsole = ScreenConsoleState{};
}

void HomeScreenConsole() {
  ResetScreenConsole();
}

void ScreenConsoleByte(unsigned char c) {
  ScreenConsoleState& s = screenConsole;
  switch (s.escape) {
    case ScreenConsoleState::Escape::kSequence:
      SequenceByte(c);
      return;
    case ScreenConsoleState::Escape::kEscape:
      s.escape = ScreenConsoleState::Escape::kNone;
      if (c == '[') {
        s.escape = ScreenConsoleState::Escape::kSequence;
        s.params[0] = s.params[1] = 0;
        s.paramCount = 0;
        return;
      }
      break;  // a lone ESC: the byte is taken as it is
    case ScreenConsoleState::Escape::kNone:
      break;
  }
  if (s.lead != 0) {
    unsigned char lead = s.lead;
    s.lead = 0;
    if (IsTrailByte(c)) {
      DrawDouble(lead, c);
      return;
    }
    DrawSingle(lead);  // a broken pair: the lead shows as its own cell
  }
  if (c == '\r') {
    s.column = 0;
  } else if (c == '\n') {
    NextLine();
  } else if (c == 0x1B) {
    s.escape = ScreenConsoleState::Escape::kEscape;
  } else if (c < 0x20) {
    // Other control bytes show nothing.
  } else if (IsLeadByte(c)) {
    s.lead = c;
  } else {
    DrawSingle(c);
  }
}

void ScreenConsoleText(std::string_view bytes) {
  ScreenConsoleState& s = screenConsole;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p != end) {
    // Most console text is plain single-byte characters: their cells go
    // straight in, without the byte-by-byte state machine.
    if (s.escape == ScreenConsoleState::Escape::kNone && s.lead == 0) {
      if (display.showsWhileDrawing) {
        for (; p != end && kPlainSingle[*p]; ++p) DrawSingle(*p);
      } else {
        p = DrawPlainRun(p, end);
      }
      if (p == end) return;
    }
    ScreenConsoleByte(*p++);
  }
}

}  // namespace platform
