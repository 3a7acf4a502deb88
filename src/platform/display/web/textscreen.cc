/*
 * Turns a stream of console bytes into pixels, one byte per call. What a byte means depends on the
 * shared state: an open escape sequence takes it first, then a lead byte held from an earlier
 * call, and only then is it a control byte or a character. Characters are drawn at the cursor,
 * which then moves on, wrapping and scrolling. The changed flag goes up with the pixels and is
 * left for the reader to clear.
 */
#include "platform/display/web/textscreen.h"

#include <algorithm>
#include <cstring>

#include "platform/screen/textcell.h"

namespace platform {

TextScreenState textScreen;

namespace {

constexpr int kRowBytes = kTextWidth * 16;

// The Shift-JIS lead ranges; 0xA0 to 0xDF between them are single cells.
bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsTrailByte(unsigned char c) {
  return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

void DrawCell(std::uint16_t code) {
  TextScreenState& s = textScreen;
  DrawTextCell(&s.pixels[s.row * kRowBytes + s.column * kTextCellWidth], kTextWidth, code);
  s.changed = true;
}

// At the bottom the screen moves up one row, as the PC's does.
void NextLine() {
  TextScreenState& s = textScreen;
  if (s.row < kTextRows - 1) {
    ++s.row;
    return;
  }
  std::memmove(s.pixels.data(), s.pixels.data() + kRowBytes, s.pixels.size() - kRowBytes);
  std::fill(s.pixels.end() - kRowBytes, s.pixels.end(), 0);
  s.changed = true;
}

void Advance(int cells) {
  TextScreenState& s = textScreen;
  s.column += cells;
  // Wraps as soon as the last column is filled, not at the next character.
  if (s.column >= kTextColumns) {
    s.column = 0;
    NextLine();
  }
}

void DrawSingle(unsigned char c) {
  DrawCell(c);
  Advance(1);
}

void DrawDouble(unsigned char lead, unsigned char trail) {
  // A double character is never split: with one column left, it starts on the next row.
  if (textScreen.column == kTextColumns - 1) Advance(1);
  DrawCell(static_cast<std::uint16_t>(lead << 8 | trail));
  Advance(2);
}

void EndSequence(unsigned char final) {
  TextScreenState& s = textScreen;
  s.escape = TextScreenState::Escape::kNone;
  // Other sequences are swallowed without effect.
  if (final != 'f' && final != 'H') return;
  int row = s.paramCount >= 1 ? s.params[0] : 0;
  int column = s.paramCount >= 2 ? s.params[1] : 0;
  // Positions count from 1, and a missing or zero one means 1: "2;3" gives row 1, column 2 here.
  s.row = std::clamp(row, 1, kTextRows) - 1;
  s.column = std::clamp(column, 1, kTextColumns) - 1;
}

void SequenceByte(unsigned char c) {
  TextScreenState& s = textScreen;
  if (c >= '0' && c <= '9') {
    if (s.paramCount == 0) s.paramCount = 1;
    // Further parameters are counted but not stored.
    if (s.paramCount <= 2) {
      int& p = s.params[s.paramCount - 1];
      p = std::min(p * 10 + (c - '0'), 9999);
    }
  } else if (c == ';') {
    if (s.paramCount == 0) s.paramCount = 1;
    ++s.paramCount;
  } else if (c >= 0x40 && c <= 0x7E) {
    EndSequence(c);
  }
}

}  // namespace

void ClearTextScreen() {
  textScreen = TextScreenState{};
  textScreen.changed = true;
}

void TextScreenByte(unsigned char c) {
  TextScreenState& s = textScreen;
  switch (s.escape) {
    case TextScreenState::Escape::kSequence:
      SequenceByte(c);
      return;
    case TextScreenState::Escape::kEscape:
      s.escape = TextScreenState::Escape::kNone;
      if (c == '[') {
        s.escape = TextScreenState::Escape::kSequence;
        s.params[0] = s.params[1] = 0;
        s.paramCount = 0;
        return;
      }
      break;
    case TextScreenState::Escape::kNone:
      break;
  }
  if (s.lead != 0) {
    unsigned char lead = s.lead;
    s.lead = 0;
    if (IsTrailByte(c)) {
      DrawDouble(lead, c);
      return;
    }
    // No trail byte came: the lead is drawn alone and c is still handled below, so 0x81 then a
    // newline does both.
    DrawSingle(lead);
  }
  if (c == '\r') {
    s.column = 0;
  } else if (c == '\n') {
    NextLine();
  } else if (c == '\b') {
    if (s.column > 0) --s.column;
  } else if (c == 0x1B) {
    s.escape = TextScreenState::Escape::kEscape;
  } else if (c < 0x20) {
    // The bell and other control bytes show nothing.
  } else if (IsLeadByte(c)) {
    s.lead = c;
  } else {
    DrawSingle(c);
  }
}

}  // namespace platform
