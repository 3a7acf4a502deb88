// The values of one column, read row by row: the header found where the
// table starts, units and missing values told apart from the numbers, the
// column found by number, by header name or as the first that holds
// measurements (not a row counter).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zentaprep/number.h"
#include "zentaprep/table.h"

namespace zentaprep {

constexpr int kMostValues = 1001;

struct ColumnOptions {
  std::string wanted;            // a number from 1, a header name, or empty
  std::optional<int> headerRow;  // the header's row; 0: none
  std::optional<Exact> offset;   // added to every value
};

struct Column {
  int number = 0;                   // from 1
  std::string name;                 // its header, or empty when there is no header row
  std::string unit;                 // from a units row or after the numbers
  bool picked = false;              // chosen without --column, among several
  std::vector<Exact> values;        // as the data file will hold them (offset added)
  std::vector<std::string> places;  // of each value
  std::vector<std::string> texts;   // each as written
  int missing = 0;
  std::vector<std::string> notes;  // what was skipped or passed over, a line each
};

// Throws InputError.
Column ReadColumn(RowSource& rows, const ColumnOptions& options);

// The plain decimal of an option's number; nothing when it is none.
std::optional<Exact> OptionNumber(const std::string& text);

}  // namespace zentaprep
