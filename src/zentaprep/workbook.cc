#include "zentaprep/workbook.h"

#include "zentaprep/sheetplace.h"

namespace zentaprep {

InputKind KindOfInput(std::string_view head) {
  if (head.starts_with("PK\x03\x04")) return InputKind::kXlsx;
  if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return InputKind::kXls;
  return InputKind::kText;
}

std::string ColumnLetters(int column) {
  std::string letters;
  for (int n = column; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

std::string CellPlace(const std::string& sheet, int line, int column) {
  bool plain = !sheet.empty();
  for (char c : sheet) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || static_cast<unsigned char>(c) >= 0x80;
    plain = plain && word;
  }
  std::string quoted = sheet;
  if (!plain) {
    quoted.clear();
    for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted = "'" + quoted + "'";
  }
  return quoted + "!" + ColumnLetters(column) + std::to_string(line);
}

}  // namespace zentaprep
