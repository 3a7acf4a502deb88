/*
 * Replays output bytes into cells, so that a test can ask what a terminal would show. Feed cuts
 * the bytes into control characters, escape sequences and UTF-8 characters and hands the last two
 * to Csi and Put. These share one cursor and work on whichever screen Screen() gives at that
 * moment. Leaving the alternate screen keeps a copy of it, which LeftRow and LeftAt read
 * afterwards.
 */
#include "support/termgrid.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {
namespace {

int Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  return 2;
}

// Cells of a character: CJK and full-width forms take two, half-width kana one.
int Width(const std::string& ch) {
  // The lead byte is tested first because only from 0xE0 on are there three bytes to decode. EF BD
  // B1 gives 0xFF71, one cell; E3 81 82 gives 0x3042, two.
  unsigned char c = static_cast<unsigned char>(ch[0]);
  if (c < 0xE0) return 1;
  unsigned cp = ((c & 0x0F) << 12) | ((ch[1] & 0x3F) << 6) | (ch[2] & 0x3F);
  if (ch.size() > 3) return 2;
  if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;
  return cp >= 0x1100 ? 2 : 1;
}

}  // namespace

void TerminalGrid::Clear() {
  for (Line& line : Screen()) std::fill(line.begin(), line.end(), " ");
}

void TerminalGrid::Put(const std::string& ch, int width) {
  std::vector<Line>& screen = Screen();
  // A wide character at column 79 would need column 80, so it moves whole to the next row. A
  // narrow one fits there and leaves column_ at 80; the wrap waits for the next character.
  if (column_ + width > kColumns) {
    column_ = 0;
    ++row_;
  }
  if (alternate_) row_ = std::min(row_, kRows - 1);
  while (row_ >= static_cast<int>(screen.size())) screen.push_back(Line(kColumns, " "));
  Line& line = screen[row_];
  line[column_] = ch;
  if (width == 2) line[column_ + 1] = "";
  column_ += width;
}

void TerminalGrid::Csi(std::string_view params, char final) {
  if (params == "?1049" && final == 'h') {
    if (alternate_) return;
    ++entered_;
    mainRow_ = row_;
    mainColumn_ = column_;
    alternate_ = true;
    alt_.assign(kRows, Line(kColumns, " "));
    row_ = column_ = 0;
    return;
  }
  if (params == "?1049" && final == 'l') {
    if (!alternate_) return;
    ++left_;
    lastAlternate_ = alt_;
    alternate_ = false;
    row_ = mainRow_;
    column_ = mainColumn_;
    return;
  }
  if (params == "?25" && (final == 'h' || final == 'l')) {
    cursorShown_ = final == 'h';
    return;
  }
  if (final == 'J' && params == "2") {
    Clear();
    return;
  }
  if (final == 'f' || final == 'H') {
    int r = 1, c = 1;
    if (!params.empty()) {
      std::string text(params);
      // atoi stops at the semicolon: "5;10" gives r = 5 and c = 10, stored from zero as row 4,
      // column 9.
      r = std::atoi(text.c_str());
      size_t semi = text.find(';');
      if (semi != std::string::npos) c = std::atoi(text.c_str() + semi + 1);
    }
    row_ = std::max(0, r - 1);
    column_ = std::clamp(c - 1, 0, kColumns - 1);
    if (alternate_) row_ = std::min(row_, kRows - 1);
    // On the main screen a row is counted from the top of what is shown.
    return;
  }
}

void TerminalGrid::Feed(std::string_view bytes) {
  pending_.append(bytes);
  size_t i = 0;
  const std::string& p = pending_;
  while (i < p.size()) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == 0x1B) {
      if (i + 1 >= p.size()) break;
      char kind = p[i + 1];
      if (kind == '[') {
        size_t j = i + 2;
        while (j < p.size() && (p[j] < 0x40 || p[j] > 0x7E)) ++j;
        if (j >= p.size()) break;
        Csi(std::string_view(p).substr(i + 2, j - i - 2), p[j]);
        i = j + 1;
      } else if (kind == 'P' || kind == '_') {
        size_t end = p.find("\x1b\\", i + 2);
        if (end == std::string::npos) break;
        i = end + 2;
      } else {
        i += 2;  // ESC 7, ESC 8 and the like move nothing we check
      }
      continue;
    }
    if (c == '\r') {
      column_ = 0;
      ++i;
      continue;
    }
    if (c == '\n') {
      ++row_;
      if (alternate_) row_ = std::min(row_, kRows - 1);
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      ++i;
      continue;
    }
    size_t n = static_cast<size_t>(Utf8Length(c));
    if (i + n > p.size()) break;
    std::string ch = p.substr(i, n);
    Put(ch, Width(ch));
    i += n;
  }
  // Each break leaves i at the start of the unfinished sequence or character, so those bytes stay
  // and the next Feed completes them.
  pending_.erase(0, i);
}

std::string TerminalGrid::Text(const std::vector<Line>& screen, int r, int from, int cells) {
  if (r < 0 || r >= static_cast<int>(screen.size())) return "";
  std::string out;
  // The right half of a wide character is an empty string, so the count is in cells, not
  // characters.
  for (int c = from; c < from + cells && c < kColumns; ++c) out += screen[r][c];
  return out;
}

std::string TerminalGrid::Trimmed(std::string text) {
  // For a text of blanks alone find_last_not_of gives npos, and adding one wraps to 0, which
  // yields an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string TerminalGrid::Row(int r) const {
  return Trimmed(Text(Screen(), r, 0, kColumns));
}

std::string TerminalGrid::At(int r, int c, int cells) const {
  return Text(Screen(), r, c, cells);
}

std::string TerminalGrid::LeftRow(int r) const {
  return Trimmed(Text(lastAlternate_, r, 0, kColumns));
}

std::string TerminalGrid::LeftAt(int r, int c, int cells) const {
  return Text(lastAlternate_, r, c, cells);
}

}  // namespace testsupport
