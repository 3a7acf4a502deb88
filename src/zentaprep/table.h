// Rows of cells, read one at a time: from CSV, TSV, semicolon- or
// blank-separated text (quoted fields included), or from a workbook.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zentaprep/input.h"
#include "zentaprep/problem.h"

namespace zentaprep {

constexpr std::size_t kCellBytes = 1024;   // of a cell's text kept; a longer one ends in "..."
constexpr std::size_t kMostCells = 16384;  // a row's cells, as a worksheet's columns

struct Row {
  int line = 0;                    // where it starts in the input, from 1
  std::string text;                // its first line (cut), for messages
  std::vector<std::string> cells;  // unquoted, unquoted blanks trimmed
  // From a workbook, a letter for each cell: 'n' a number, 's' a text,
  // 'e' an error value, 'd' a date, 'f' a formula without its value, 'b'
  // TRUE or FALSE. Empty for text files, whose cells are as written.
  std::string kinds;
  bool blank = true;  // no cell holds anything
};

enum class Separator { kComma, kTab, kSemicolon, kBlanks };

class RowSource {
 public:
  virtual ~RowSource() = default;
  // The next row; false at the end. Throws InputError.
  virtual bool Next(Row& row) = 0;
  // From now on only the cells of that column (from 1) are kept; the
  // others come as empty cells.
  virtual void KeepOnly(int column) = 0;
  // How a message names a cell: "row 7", or "Sheet1!B7"; a whole row
  // (column 0): "row 7", or "Sheet1!7:7".
  virtual std::string Place(int line, int column) const {
    (void)column;
    return RowPlace(line);
  }
  virtual std::string Encoding() const = 0;
  Separator separator = Separator::kComma;
};

// The separator of the text ahead: the first row that is not blank and
// has a tab, a semicolon or a comma outside quotes, or else holds numbers
// between blanks, decides.
Separator FindSeparator(std::string_view text);

// The rows of a CSV, TSV or blank-separated text as they are read.
std::unique_ptr<RowSource> TextRows(ByteReader read);
std::unique_ptr<RowSource> TextRows(ByteReader read, Separator separator);

// All rows of a text, for tests.
std::vector<Row> SplitRows(std::string_view text, Separator separator);

}  // namespace zentaprep
