// Rows of cells from CSV, TSV or blank-separated text, quoted fields
// included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentaprep {

struct Row {
  int line = 0;                    // where it starts in the input, from 1
  std::string text;                // its first line, for messages
  std::vector<std::string> cells;  // unquoted, unquoted blanks trimmed
};

enum class Separator { kComma, kTab, kBlanks };

// The separator the first row that is not blank uses: a tab, else a
// comma, else runs of blanks.
Separator FindSeparator(std::string_view text);

std::vector<Row> SplitRows(std::string_view text, Separator separator);

}  // namespace zentaprep
