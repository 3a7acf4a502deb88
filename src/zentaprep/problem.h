// What stops zentaprep: told in one line, naming the place (a row, or a
// workbook's cell such as Sheet1!B7) and its text.
#pragma once

#include <string>

namespace zentaprep {

struct InputError {
  std::string place;  // "row 7", "Sheet1!B7"; empty: no place in particular
  std::string text;   // the text of that row or cell, UTF-8
  std::string what;
};

inline std::string RowPlace(int line) {
  return "row " + std::to_string(line);
}

}  // namespace zentaprep
