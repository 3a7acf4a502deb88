/*
 * Tells the kind of an input from its first bytes, picks the worksheet a request means, and names
 * a row or cell the way Excel writes it. Both workbook readers call ChooseSheet while opening and
 * CellPlace for their places, so they take the same requests and show places alike. Nothing is
 * kept between calls.
 */
#include "zentaprep/workbook.h"

#include "zentaprep/sheetplace.h"

namespace zentaprep {

InputKind KindOfInput(std::string_view head) {
  if (head.starts_with("PK\x03\x04")) return InputKind::kXlsx;
  if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return InputKind::kXls;
  return InputKind::kText;
}

std::size_t ChooseSheet(const std::vector<std::string>& names, const std::string& wanted) {
  const auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == wanted) return i;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (lower(names[i]) == lower(wanted)) return i;
  // Names are tried before numbers, so a sheet called "2" wins over the second sheet. At most five
  // digits keep std::stoul in range.
  if (!wanted.empty() && wanted.size() <= 5 &&
      wanted.find_first_not_of("0123456789") == std::string::npos) {
    const std::size_t n = std::stoul(wanted);
    if (n >= 1 && n <= names.size()) return n - 1;
  }
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < 20; ++i)
    list += (i ? ", " : "") + std::to_string(i + 1) + " " + names[i];
  throw InputError{"", wanted, "--sheet: no such sheet; the workbook has " + list};
}

std::string ColumnLetters(int column) {
  std::string letters;
  // Letters have no zero digit, hence n - 1: 28 gives B, then (28 - 1) / 26 = 1 gives A, so AB.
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
  // Column 0 stands for the whole row: Data!7:7.
  if (column == 0) return quoted + "!" + std::to_string(line) + ":" + std::to_string(line);
  return quoted + "!" + ColumnLetters(column) + std::to_string(line);
}

}  // namespace zentaprep
