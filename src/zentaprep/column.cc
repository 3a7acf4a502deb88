#include "zentaprep/column.h"

#include <cmath>
#include <cstdlib>

#include "zentaprep/decimal.h"
#include "zentaprep/problem.h"

namespace zentaprep {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlankRow(const Row& row) {
  for (const auto& cell : row.cells) {
    if (!cell.empty()) return false;
  }
  return true;
}

bool IsNumber(const std::string& cell) {
  return !cell.empty() && ParseNumber(cell).has_value();
}

// The first row that is not blank is a header when a cell of it is no
// number, and either nothing follows or the next row has a number below
// such a cell (a column of names alone does not make a header).
const Row* HeaderRow(const std::vector<Row>& rows) {
  const Row* first = nullptr;
  for (const Row& row : rows) {
    if (IsBlankRow(row)) continue;
    if (!first) {
      first = &row;
      bool text = false;
      for (const auto& cell : row.cells) text = text || (!cell.empty() && !IsNumber(cell));
      if (!text) return nullptr;
      continue;
    }
    for (std::size_t i = 0; i < first->cells.size() && i < row.cells.size(); ++i) {
      if (!first->cells[i].empty() && !IsNumber(first->cells[i]) && IsNumber(row.cells[i])) {
        return first;
      }
    }
    return nullptr;
  }
  return first;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string Names(const Row& header) {
  std::string names;
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    names += (i ? ", " : "") + std::to_string(i + 1) + " " + header.cells[i];
  }
  return names;
}

std::size_t Width(const std::vector<Row>& rows) {
  std::size_t width = 0;
  for (const Row& row : rows) width = std::max(width, row.cells.size());
  return width;
}

std::string Cell(const Row& row, int number) {
  return static_cast<std::size_t>(number) <= row.cells.size() ? row.cells[number - 1] : "";
}

int NumberedColumn(const std::vector<Row>& rows, const Row* header, const std::string& wanted) {
  const int width = static_cast<int>(Width(rows));
  int number = 0;
  for (char c : wanted) {
    number = number * 10 + (c - '0');
    if (number > width) break;
  }
  if (number >= 1 && number <= width) return number;
  const Row* where = header ? header : rows.empty() ? nullptr : &rows.front();
  throw InputError{where ? where->line : 0, wanted,
                   "no such column: the file has " + std::to_string(width) +
                       (width == 1 ? " column" : " columns")};
}

int NamedColumn(const Row* header, const std::string& wanted) {
  if (!header) throw InputError{0, wanted, "no such column: the file has no header row"};
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < header->cells.size(); ++i) {
      const std::string& name = header->cells[i];
      if (pass == 0 ? name == wanted : Lower(name) == Lower(wanted)) return static_cast<int>(i + 1);
    }
  }
  throw InputError{header->line, wanted, "no such column; the header has " + Names(*header)};
}

int FirstNumericColumn(const std::vector<Row>& rows, const Row* header) {
  int first = 0;
  bool past = header == nullptr;
  for (const Row& row : rows) {
    if (!past) {
      past = &row == header;
      continue;
    }
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      if (first != 0 && static_cast<int>(i + 1) >= first) break;
      if (ParseNumber(row.cells[i])) first = static_cast<int>(i + 1);
    }
  }
  if (first == 0) throw InputError{0, "", "no numbers at all"};
  return first;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view cell) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < cell.size() && IsDigit(cell[i])) ++i;
    return i - from;
  };
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
  const std::size_t start = i;
  std::size_t mantissa = digits();
  if (i < cell.size() && cell[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
    ++i;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != cell.size()) return std::nullopt;
  // The "C" locale's point: zentaprep sets no locale.
  const std::string digitsOnly(cell.substr(start));
  const double v = std::strtod(digitsOnly.c_str(), nullptr);
  return negative ? -v : v;
}

Column PickColumn(const std::vector<Row>& rows, const std::string& wanted) {
  const Row* header = HeaderRow(rows);
  Column column;
  const bool numbered =
      !wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos;
  column.number = wanted.empty() ? FirstNumericColumn(rows, header)
                  : numbered     ? NumberedColumn(rows, header, wanted)
                                 : NamedColumn(header, wanted);
  if (header) column.name = Cell(*header, column.number);

  bool past = header == nullptr;
  for (const Row& row : rows) {
    if (!past) {
      past = &row == header;
      continue;
    }
    const std::string cell = Cell(row, column.number);
    if (cell.empty()) continue;
    const auto v = ParseNumber(cell);
    if (!v) throw InputError{row.line, cell, "not a number"};
    if (std::signbit(*v) && *v != 0) {
      throw InputError{row.line, cell, "a negative value: the data file has no signs"};
    }
    if (!std::isfinite(*v)) throw InputError{row.line, cell, "too large"};
    if (column.values.size() == kMostValues) {
      throw InputError{row.line, cell, "more than 1001 values"};
    }
    const double value = *v == 0 ? 0 : *v;
    const std::string text = PlainText(value);
    if (text.size() > kLongestNumber) {
      throw InputError{row.line, cell, "more digits than the data file holds (55)"};
    }
    column.values.push_back(value);
    column.rows.push_back(&row);
    column.texts.push_back(text);
  }
  if (column.values.empty()) {
    const std::string name = column.name.empty() ? "" : " (" + column.name + ")";
    throw InputError{0, "", "no numbers in column " + std::to_string(column.number) + name};
  }
  return column;
}

}  // namespace zentaprep
