// What a terminal shows of a program's output: the main screen as lines
// (it scrolls) and the alternate screen as a grid of 80 by 30 cells. It
// knows the few sequences the programs write: CR, LF, the cursor position
// (ESC [ r ; c f or H), erase (ESC [ 2 J), the switches of the alternate
// screen (ESC [ ? 1049 h / l) and of the cursor (ESC [ ? 25 h / l), and DCS or APC strings, which
// it skips. Text is UTF-8; CJK characters take two cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TerminalGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 30;

  void Feed(std::string_view bytes);

  bool OnAlternate() const { return alternate_; }
  bool CursorShown() const { return cursorShown_; }
  int CursorColumn() const { return column_; }
  // The times the alternate screen was entered and left.
  int Entered() const { return entered_; }
  int Left() const { return left_; }

  // Row r of the screen shown now, as UTF-8 with trailing blanks removed.
  std::string Row(int r) const;
  // The text from column c of row r, `cells` cells wide.
  std::string At(int r, int c, int cells) const;
  int RowCount() const { return static_cast<int>(Screen().size()); }

  // The same of the alternate screen as it was when it was last left.
  std::string LeftRow(int r) const;
  std::string LeftAt(int r, int c, int cells) const;

 private:
  // One cell: a character's UTF-8 bytes, "" for the right half of a wide one.
  using Line = std::vector<std::string>;
  void Put(const std::string& ch, int width);
  void Csi(std::string_view params, char final);
  void Clear();
  std::vector<Line>& Screen() { return alternate_ ? alt_ : main_; }
  const std::vector<Line>& Screen() const { return alternate_ ? alt_ : main_; }
  static std::string Text(const std::vector<Line>& screen, int r, int from, int cells);
  static std::string Trimmed(std::string text);

  std::vector<Line> main_ = {Line(kColumns, " ")};
  std::vector<Line> alt_;
  bool alternate_ = false;
  bool cursorShown_ = true;
  int row_ = 0, column_ = 0;
  int mainRow_ = 0, mainColumn_ = 0;  // saved while on the alternate screen
  int entered_ = 0, left_ = 0;
  std::vector<Line> lastAlternate_;
  std::string pending_;  // an incomplete sequence or character
};

}  // namespace testsupport
