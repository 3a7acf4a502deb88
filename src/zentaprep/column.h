// The values of one column: found by number, by header name or as the
// first column that holds numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zentaprep/table.h"

namespace zentaprep {

constexpr int kMostValues = 1001;
constexpr std::size_t kLongestNumber = 55;  // characters the data file takes

struct Column {
  int number = 0;    // from 1
  std::string name;  // its header, or empty when there is no header row
  std::vector<double> values;
  std::vector<const Row*> rows;    // the row of each value
  std::vector<std::string> texts;  // each value as written
};

// A number as a cell may hold it: an optional sign, digits with a point,
// an exponent. Nothing for any other text.
std::optional<double> ParseNumber(std::string_view cell);

// The values of the column `wanted` names (a number from 1, or a header),
// the first column holding numbers when it is empty. Throws InputError.
Column PickColumn(const std::vector<Row>& rows, const std::string& wanted);

}  // namespace zentaprep
