/*
 * Picks one column out of a table that arrives row by row and turns its cells into exact values.
 * The reader buffers the head of the input, finds the header and units rows there, chooses the
 * column, looks for numbers split at decimal commas, and only then takes values, first from the
 * buffer and then from the rest of the stream. Each step relies on what the earlier ones stored,
 * so their order is fixed. Values wait in a pending list until the end, because what a comma means
 * is decided over the whole column. Input that cannot be used is thrown as an InputError.
 */
#include "zentaprep/column.h"

#include <algorithm>
#include <cmath>

namespace zentaprep {
namespace {

// The rows kept in memory to find the header and the column: enough for
// every value the data file takes, within a budget of bytes.
constexpr std::size_t kHeadBytes = 8 << 20;
// Charged on top of the text, so that a head of many tiny cells also uses up the budget.
constexpr std::size_t kRowOverhead = 64, kCellOverhead = 32;

// What a cell counts as. In the chosen column kNumber becomes a value, kEmpty and kMissing are
// counted and skipped, and the other three make Take throw.
enum class Kind { kEmpty, kMissing, kNumber, kDate, kNoValue, kText };

std::string Trim(const std::string& s) {
  std::size_t from = 0, to = s.size();
  while (from < to && (s[from] == ' ' || s[from] == '\t')) ++from;
  while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t')) --to;
  return s.substr(from, to - from);
}

// Columns count from 1. One outside the row reads as empty, so short rows behave as if padded with
// empty cells.
std::string Cell(const Row& row, int column) {
  return column >= 1 && static_cast<std::size_t>(column) <= row.cells.size() ? row.cells[column - 1]
                                                                             : "";
}

char KindLetter(const Row& row, int column) {
  return column >= 1 && static_cast<std::size_t>(column) <= row.kinds.size() ? row.kinds[column - 1]
                                                                             : 0;
}

// The row's kind letter decides where it has a say; with no letter, or one not listed here, the
// text alone is judged.
Kind KindOf(const Row& row, int column) {
  const std::string cell = Trim(Narrowed(Cell(row, column)));
  const char letter = KindLetter(row, column);
  // Tested before the empty check, so that a formula without a value is refused and not skipped as
  // an empty cell.
  if (letter == 'f') return Kind::kNoValue;
  if (cell.empty()) return Kind::kEmpty;
  switch (letter) {
    case 'e':
      return Kind::kMissing;
    case 'd':
      return Kind::kDate;
    case 'n':
      // A number cell's value is a number, unless the workbook is damaged.
      return ScanNumber(cell) ? Kind::kNumber : Kind::kText;
    case 'b':
      return Kind::kText;
    default:
      break;
  }
  // Missing marks come before numbers, so a mark that would also scan as a number still counts as
  // missing.
  if (IsMissing(cell)) return Kind::kMissing;
  if (ScanNumber(cell)) return Kind::kNumber;
  return Kind::kText;
}

int Width(const Row& row) {
  return static_cast<int>(row.cells.size());
}

bool Has(const Row& row, Kind kind) {
  for (int i = 1; i <= Width(row); ++i)
    if (KindOf(row, i) == kind) return true;
  return false;
}

// Also true for a row without cells. FindHeader uses it to step over rows that cannot be a header.
bool MissingOnly(const Row& row) {
  for (int i = 1; i <= Width(row); ++i) {
    const Kind k = KindOf(row, i);
    if (k != Kind::kEmpty && k != Kind::kMissing) return false;
  }
  return true;
}

// A row of units alone: "mm", "(単位: mm)" under or over the header.
bool UnitsRow(const Row& row) {
  // Without this flag a row of empty cells would pass for a units row.
  bool any = false;
  for (const std::string& cell : row.cells) {
    if (Trim(cell).empty()) continue;
    if (!UnitCell(cell)) return false;
    any = true;
  }
  return any;
}

// Changes ASCII letters only; the bytes of multibyte characters stay as they are.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// "No." becomes "no" and matches. An empty name does not, which leaves an unnamed column to be
// judged by its values.
bool CounterName(const std::string& name) {
  std::string n = Lower(Trim(Narrowed(name)));
  if (n.ends_with(".")) n.pop_back();
  static constexpr std::string_view kNames[] = {"no", "番号", "#",    "id", "nr",
                                                "№",  "連番", "ｎｏ", "n°"};
  for (std::string_view k : kNames)
    if (n == k) return true;
  return false;
}

// 1, 2, 3 … (or from 0), three at least.
bool CounterValues(const std::vector<double>& v) {
  // 1, 2, 3 passes; 1, 2 is too short to tell, and 2, 3, 4 starts too late. The comparison is
  // exact, so one gap or repeat ends the match.
  if (v.size() < 3 || (v[0] != 0 && v[0] != 1)) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] != v[0] + static_cast<double>(i)) return false;
  return true;
}

std::string Rows(int first, int last) {
  return first == last ? "row " + std::to_string(first)
                       : "rows " + std::to_string(first) + "-" + std::to_string(last);
}

// Lists the header for an error message with column numbers from 1, as in "1 No, 2 Width".
std::string Names(const Row& header) {
  std::string names;
  for (std::size_t i = 0; i < header.cells.size(); ++i)
    names += (i ? ", " : "") + std::to_string(i + 1) + " " + header.cells[i];
  return names;
}

// Returns the column from 1, or 0 for no match. The passes go from strict to loose over the whole
// row, so an exact match further right beats a looser one on the left: "mm" in a header of "MM",
// "mm" gives 2.
int MatchName(const Row& row, const std::string& wanted) {
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 1; i <= Width(row); ++i) {
      const std::string& name = row.cells[i - 1];
      const bool match = pass == 0   ? name == wanted
                         : pass == 1 ? Lower(name) == Lower(wanted)
                                     : Lower(Trim(Narrowed(name))) == Lower(Trim(Narrowed(wanted)));
      if (match) return i;
    }
  }
  return 0;
}

// A number scanned but not yet evaluated, as its commas may be decimal or thousands marks. Place
// and text are kept for messages and for the finished column.
struct Pending {
  CellNumber number;
  std::string place, text;
};

// Holds references to the source and the options, so both must outlive it. Read moves the result
// out and uses up the source, so one reader serves one call.
class Reader {
 public:
  Reader(RowSource& rows, const ColumnOptions& options) : rows_(rows), options_(options) {}

  Column Read() {
    ReadHead();
    FindHeader();
    Choose();
    CheckDecimalCommas();
    for (std::size_t i = 0; i < head_.size(); ++i) {
      // Skips the header, all above it and the units row. With no header header_ is -1, and the
      // data begin at the first row.
      if (static_cast<int>(i) > header_ && static_cast<int>(i) != units_) Take(head_[i]);
    }
    if (more_) {
      // Nothing after this point needs the buffered rows: Choose has already copied the name and
      // unit, so their memory is released before the rest is streamed.
      head_.clear();
      head_.shrink_to_fit();
      // The choice is final by now, and Take looks at no other column.
      rows_.KeepOnly(column_.number);
      Row row;
      while (rows_.Next(row)) Take(row);
    }
    Finish();
    return std::move(column_);
  }

 private:
  void ReadHead() {
    std::size_t bytes = 0;
    int numberRows = 0;
    Row row;
    // Reads on until one more numeric row than kMostValues is held, the budget is used up or the
    // input ends. The budget is tested before each row, so the last one may exceed it.
    while (numberRows <= kMostValues && bytes < kHeadBytes) {
      if (!rows_.Next(row)) {
        more_ = false;
        return;
      }
      bytes += kRowOverhead + row.text.size();
      for (const auto& c : row.cells) bytes += kCellOverhead + c.size();
      if (Has(row, Kind::kNumber)) ++numberRows;
      head_.push_back(std::move(row));
      // The row was moved from, so it is made anew before the source fills it again.
      row = Row{};
    }
  }

  // Where the data start: the first row with a number (or a date, which
  // is refused later if it is the column's).
  int FirstNumberRow() const {
    for (std::size_t i = 0; i < head_.size(); ++i)
      if (Has(head_[i], Kind::kNumber) || Has(head_[i], Kind::kDate)) return static_cast<int>(i);
    // With no such row, the size makes the entire head count as lying above the data.
    return static_cast<int>(head_.size());
  }

  // Sets header_ and units_, both indexes into head_ with -1 for none. An explicit row number
  // wins; otherwise the search climbs from the first data row, and a column asked for by name may
  // then move the header.
  void FindHeader() {
    const int first = FirstNumberRow();
    if (options_.headerRow) {
      const int line = *options_.headerRow;
      // The option is matched against line numbers, not indexes into head_. A value of 0 or less
      // means no header, and then no units row is looked for either.
      if (line > 0) {
        for (std::size_t i = 0; i < head_.size() && header_ < 0; ++i)
          if (head_[i].line == line) header_ = static_cast<int>(i);
        if (header_ < 0) {
          throw InputError{"", std::to_string(line),
                           "--header-row: no such row among the first " +
                               std::to_string(head_.empty() ? 0 : head_.back().line)};
        }
        if (header_ + 1 < static_cast<int>(head_.size()) && UnitsRow(head_[header_ + 1]))
          units_ = header_ + 1;
      }
    } else {
      // Climbs past blank and missing-only rows, remembers the units row nearest the data, and
      // stops at the first other row as the header. For rows "Width", "mm", "1.5" it sets units_
      // to 1 and header_ to 0.
      for (int i = first - 1; i >= 0; --i) {
        const Row& row = head_[i];
        if (row.blank || MissingOnly(row)) continue;
        if (UnitsRow(row)) {
          if (units_ < 0) units_ = i;
          continue;
        }
        header_ = i;
        break;
      }
      // Units may also stand directly above the header; they are sought there only if none were
      // found below it.
      if (header_ > 0 && units_ < 0 && UnitsRow(head_[header_ - 1])) units_ = header_ - 1;
    }
    // Digits alone are a column number, so only a wanted text with some other character is
    // searched for as a name, and only when the header found so far lacks it.
    if (!options_.wanted.empty() &&
        options_.wanted.find_first_not_of("0123456789") != std::string::npos &&
        !options_.headerRow && (header_ < 0 || MatchName(head_[header_], options_.wanted) == 0)) {
      // A name the rows above the numbers hold: their row is the header.
      for (int i = 0; i < first; ++i) {
        if (MatchName(head_[i], options_.wanted) != 0) {
          header_ = i;
          // A units row at or above the new header no longer belongs to it; one directly below
          // takes over.
          if (units_ <= header_) units_ = -1;
          if (header_ + 1 < first && UnitsRow(head_[header_ + 1])) units_ = header_ + 1;
          break;
        }
      }
    }
    if (header_ >= 0) {
      Row& header = head_[header_];
      // Blank-separated values under one header: the header is one name,
      // blanks and all ("抵抗 Ω").
      int widest = 0;
      for (std::size_t i = header_ + 1; i < head_.size(); ++i)
        widest = std::max(widest, Width(head_[i]));
      // Left in pieces, such a header would make HeadWidth report more columns than the data have.
      if (rows_.separator == Separator::kBlanks && widest == 1 && Width(header) > 1)
        header.cells = {Trim(header.text)};
    }
    const int above = header_ >= 0 ? header_ : units_ >= 0 ? units_ : 0;
    std::string note;
    if (header_ >= 0 && head_[header_].line > 1) {
      bool any = false;
      // Blank rows and the units row do not count as skipped content, so a header with only blank
      // rows above it leaves no note.
      for (int i = 0; i < header_; ++i) any = any || (i != units_ && !head_[i].blank);
      if (any || units_ >= 0) {
        note = "header on row " + std::to_string(head_[header_].line);
        if (any) note += "; " + Rows(1, head_[header_].line - 1) + " above it skipped";
      }
    }
    if (units_ >= 0) {
      note += (note.empty() ? "" : "; ") + std::string("units on row ") +
              std::to_string(head_[units_].line) + " skipped";
    }
    (void)above;
    if (!note.empty()) column_.notes.push_back(note);
  }

  // Counted from the header down, so that a wide title row above it adds no columns.
  int HeadWidth() const {
    int width = 0;
    for (std::size_t i = std::max(header_, 0); i < head_.size(); ++i)
      width = std::max(width, Width(head_[i]));
    return width;
  }

  bool IsData(std::size_t i) const {
    return static_cast<int>(i) > header_ && static_cast<int>(i) != units_;
  }

  // The column's numbers within the head, read with a decimal point because the real mark is not
  // known yet. One that cannot be read so goes in as -1: it still shows that the column has
  // numbers, but it breaks the run CounterValues looks for.
  std::vector<double> HeadNumbers(int column) const {
    std::vector<double> v;
    for (std::size_t i = 0; i < head_.size(); ++i) {
      if (!IsData(i) || KindOf(head_[i], column) != Kind::kNumber) continue;
      const auto n = ScanNumber(Trim(Narrowed(Cell(head_[i], column))));
      const auto x = n ? ValueOf(*n, DecimalMark::kPoint) : std::nullopt;
      v.push_back(x ? ToDouble(*x) : -1);
    }
    return v;
  }

  std::string HeaderName(int column) const {
    return header_ >= 0 ? Trim(Cell(head_[header_], column)) : "";
  }

  // Either sign is enough: a column named "No." is a counter even if its values jump, and so is an
  // unnamed one that runs 1, 2, 3.
  bool Counter(int column) const {
    return CounterName(HeaderName(column)) || CounterValues(HeadNumbers(column));
  }

  // Three cases: with nothing asked for, the first numeric column that is no row counter; with
  // digits, that column number; with other text, a name in the header.
  void Choose() {
    const std::string& wanted = options_.wanted;
    const int width = HeadWidth();
    int number = 0;
    if (wanted.empty()) {
      std::vector<int> counters;
      int candidates = 0;
      // Counters are included here, so that column_.picked is set whenever more than one column
      // had numbers.
      for (int c = 1; c <= width; ++c) candidates += !HeadNumbers(c).empty();
      // Stops at the first real candidate, so counters holds only the columns to its left, the
      // ones passed over.
      for (int c = 1; c <= width && number == 0; ++c) {
        if (HeadNumbers(c).empty()) continue;
        if (Counter(c)) {
          counters.push_back(c);
        } else {
          number = c;
        }
      }
      // Every numeric column looks like a counter, so the first is taken as data; clearing the
      // list keeps the notes from saying it was passed over.
      if (number == 0 && !counters.empty()) {
        number = counters.front();
        counters.clear();
      }
      if (number == 0) {
        // A date among the data gives a more telling message than the plain one below, and a place
        // to look at.
        for (std::size_t i = 0; i < head_.size(); ++i) {
          for (int c = 1; IsData(i) && c <= Width(head_[i]); ++c) {
            if (KindOf(head_[i], c) == Kind::kDate) {
              throw InputError{rows_.Place(head_[i].line, c), Cell(head_[i], c),
                               "no numbers at all, and a date is no measurement"};
            }
          }
        }
        throw InputError{"", "", "no numbers at all"};
      }
      column_.picked = candidates > 1;
      for (int c : counters) {
        const std::string name = HeaderName(c);
        passed_ += "; column " + std::to_string(c) + (name.empty() ? "" : " \"" + name + "\"") +
                   " passed over, a row counter";
      }
    } else if (wanted.find_first_not_of("0123456789") == std::string::npos) {
      for (char c : wanted) {
        number = number * 10 + (c - '0');
        // Stopping once past the width keeps a long string of digits from overflowing.
        if (number > width) break;
      }
      if (number < 1 || number > width) {
        // The message points at the header, else at the first row; an empty input has neither.
        const Row* where = header_ >= 0    ? &head_[header_]
                           : head_.empty() ? nullptr
                                           : &head_.front();
        throw InputError{where ? rows_.Place(where->line, 0) : "", wanted,
                         "no such column: the file has " + std::to_string(width) +
                             (width == 1 ? " column" : " columns")};
      }
    } else {
      if (header_ < 0) throw InputError{"", wanted, "no such column: the file has no header row"};
      number = MatchName(head_[header_], wanted);
      if (number == 0) {
        throw InputError{rows_.Place(head_[header_].line, 0), wanted,
                         "no such column; the header has " + Names(head_[header_])};
      }
    }
    column_.number = number;
    column_.name = HeaderName(number);
    if (units_ >= 0) {
      // A unit from the units row takes precedence; Finish falls back on units written in the
      // cells.
      if (auto unit = UnitCell(Cell(head_[units_], number))) column_.unit = *unit;
    }
  }

  // Commas inside numbers that a comma-separated file split into cells.
  void CheckDecimalCommas() const {
    // Only here can a decimal comma split a number: "1,5" arrives as the cells "1" and "5".
    if (rows_.separator != Separator::kComma) return;
    // Counts cells up to the last filled one, so that trailing commas do not make a row look too
    // wide.
    const auto used = [](const Row& row) {
      int n = Width(row);
      while (n > 0 && Trim(row.cells[n - 1]).empty()) --n;
      return n;
    };
    std::vector<const Row*> data;
    for (std::size_t i = 0; i < head_.size(); ++i)
      if (IsData(i) && !head_[i].blank) data.push_back(&head_[i]);
    if (data.empty()) return;
    const std::string hint =
        ": decimal commas? Save the file with decimal points, or with semicolons or tabs between "
        "the cells";
    if (header_ >= 0) {
      const int names = used(head_[header_]);
      // A single row that fits under the header clears the file. Under the header "Width", rows
      // "1,5" and "2,5" all have 2 cells for 1 name and are refused.
      for (const Row* row : data)
        if (used(*row) <= names) return;
      throw InputError{RowPlace(data.front()->line), data.front()->text,
                       std::to_string(used(*data.front())) + " cells under a header of " +
                           std::to_string(names) + hint};
    }
    // Without a header the evidence is weaker, so a column asked for settles the matter, and a
    // single row is not enough to judge.
    if (!options_.wanted.empty() || data.size() < 2) return;
    // Suspicion needs each row to be two cells of digits alone, the second at most three long, as
    // in "12,5" and "13,25". Any other row lets the file pass.
    for (const Row* row : data) {
      if (Width(*row) != 2) return;
      for (const std::string& cell : row->cells) {
        const std::string c = Trim(cell);
        if (c.empty() || c.find_first_not_of("0123456789") != std::string::npos) return;
      }
      if (Trim(row->cells[1]).size() > 3) return;
    }
    // A first column that counts 1, 2, 3 explains the two columns without decimal commas.
    if (Counter(1)) return;
    throw InputError{RowPlace(data.front()->line), data.front()->text,
                     "two columns of whole numbers, or numbers with decimal commas? Give --column "
                     "1 or 2 to read them as columns, or save the file with decimal points"};
  }

  // Takes one data row, from the head or the stream alike: a number joins pending_, a gap is
  // counted, anything else throws. Blank rows do not count as missing values.
  void Take(const Row& row) {
    if (row.blank) return;
    const int c = column_.number;
    const std::string place = rows_.Place(row.line, c);
    const std::string cell = Cell(row, c);
    switch (KindOf(row, c)) {
      case Kind::kEmpty:
        ++column_.missing;
        if (firstMissing_.empty()) firstMissing_ = place;
        return;
      case Kind::kMissing: {
        ++column_.missing;
        if (firstMissing_.empty()) firstMissing_ = place;
        const std::string mark = Trim(Narrowed(cell));
        // Keeps up to four different marks, for the note Finish writes.
        if (std::find(marks_.begin(), marks_.end(), mark) == marks_.end() && marks_.size() < 4)
          marks_.push_back(mark);
        return;
      }
      case Kind::kDate:
        throw InputError{place, cell, "a date: a column of dates is no measurement"};
      case Kind::kNoValue:
        throw InputError{place, cell,
                         "a formula whose value was never saved: open the workbook in Excel or "
                         "LibreOffice and save it again"};
      case Kind::kText:
        throw InputError{place, cell, "not a number"};
      case Kind::kNumber:
        break;
    }
    // Checked before the push, so the error names the first value beyond the limit.
    if (pending_.size() == kMostValues) throw InputError{place, cell, "more than 1001 values"};
    // The dereference holds because KindOf returned kNumber only after ScanNumber accepted this
    // same trimmed, narrowed text.
    CellNumber n = *ScanNumber(Trim(Narrowed(cell)));
    // The first unit met binds the column, and a later different one throws. Numbers without a
    // unit are accepted beside it.
    if (!n.unit.empty()) {
      if (cellUnit_.empty()) {
        cellUnit_ = n.unit;
        cellUnitPlace_ = place;
      } else if (n.unit != cellUnit_) {
        throw InputError{
            place, cell,
            "a unit other than the column's " + cellUnit_ + " (" + cellUnitPlace_ + ")"};
      }
    }
    pending_.push_back({std::move(n), place, cell});
  }

  // Decides for the column as a whole whether commas are decimal marks or separate thousands.
  DecimalMark Mark() const {
    bool commas = false, grouped = true, single = true;
    for (const Pending& p : pending_) {
      const std::string& m = p.number.mantissa;
      const std::size_t comma = m.rfind(','), point = m.rfind('.');
      if (comma == std::string::npos) continue;
      // The first number with both marks settles it, the later mark being the decimal one:
      // "1.234,5" gives kComma, "1,234.5" gives kPoint.
      if (point != std::string::npos)
        return comma > point ? DecimalMark::kComma : DecimalMark::kPoint;
      commas = true;
      grouped = grouped && ValueOf(p.number, DecimalMark::kPoint).has_value();
      single = single && m.find(',') == comma;
    }
    if (!commas) return DecimalMark::kPoint;
    // If every comma fits as a thousands separator, as in "1,234", it is read so, except in a
    // semicolon-separated file, where it counts as decimal unless some number has several.
    if (grouped && rows_.separator != Separator::kSemicolon) return DecimalMark::kPoint;
    return single ? DecimalMark::kComma : DecimalMark::kPoint;
  }

  // Runs after the last row: evaluates the pending numbers with one common mark, applies the
  // offset, refuses negative values and writes the notes.
  void Finish() {
    if (pending_.empty()) {
      const std::string name = column_.name.empty() ? "" : " (" + column_.name + ")";
      throw InputError{"", "", "no numbers in column " + std::to_string(column_.number) + name};
    }
    const DecimalMark mark = Mark();
    std::optional<std::size_t> firstNegative;
    Exact lowest;
    for (const Pending& p : pending_) {
      const auto x = ValueOf(p.number, mark);
      if (!x) {
        throw InputError{p.place, p.text,
                         mark == DecimalMark::kComma
                             ? "not a number in a column of decimal commas"
                             : "a comma that separates no thousands (groups of three digits)"};
      }
      // Taken before the push, so the size is the index this value is about to get.
      if (x->negative && !firstNegative) firstNegative = column_.values.size();
      // lowest stays the value before any offset, so the suggestion is a replacement for --offset
      // and not an addition to it.
      if (column_.values.empty() || ToDouble(*x) < ToDouble(lowest)) lowest = *x;
      column_.values.push_back(*x);
      column_.places.push_back(p.place);
      column_.texts.push_back(p.text);
    }
    if (column_.unit.empty()) column_.unit = cellUnit_;
    if (options_.offset) {
      // Signs are judged afresh after the shift, or a value already lifted above 0 would still be
      // refused. A negative zero passes here.
      firstNegative.reset();
      for (std::size_t i = 0; i < column_.values.size(); ++i) {
        column_.values[i] = Sum(column_.values[i], *options_.offset);
        if (column_.values[i].negative && !IsZero(column_.values[i]) && !firstNegative)
          firstNegative = i;
      }
    }
    if (firstNegative) {
      // The smallest whole offset that lifts every value to 0 or above.
      Exact need = lowest;
      need.negative = false;
      // Rounds up to a whole number by cutting the digits after the point and adding 1 if any of
      // them was not 0. For -12.3, digits "123" with exponent -1, one digit is cut, 12 remains,
      // and the suggestion is 13.
      if (need.exponent < 0) {
        const std::size_t cut =
            std::min(need.digits.size(), static_cast<std::size_t>(-need.exponent));
        const bool fraction =
            need.digits.find_first_not_of('0', need.digits.size() - cut) != std::string::npos;
        need.digits.resize(need.digits.size() - cut);
        need.exponent = 0;
        if (fraction) need = Sum(need, Exact{false, "1", 0});
      }
      // A lowest value of -0 would lead to a suggested offset of 0, so 1 is put in its place.
      if (IsZero(need)) need = Exact{false, "1", 0};
      const std::string suggestion = PlainText(need);
      const std::size_t i = *firstNegative;
      throw InputError{
          column_.places[i], column_.texts[i],
          options_.offset ? "negative even with --offset " + PlainText(*options_.offset) +
                                ": --offset " + suggestion + " lifts every value to 0 or above"
                          : "a negative value: the data file has no signs; --offset " + suggestion +
                                " adds " + suggestion + " to every value (the x title says so)"};
    }
    if (column_.missing > 0) {
      std::string marks;
      // Once any mark was seen, the marks alone are listed, even if empty cells were counted as
      // well.
      for (const auto& m : marks_) marks += (marks.empty() ? "" : ", ") + m;
      column_.notes.push_back(std::to_string(column_.missing) +
                              (column_.missing == 1 ? " missing value" : " missing values") +
                              " skipped (" + (marks.empty() ? "empty" : marks) +
                              (column_.missing == 1 ? "), on " : "), the first on ") +
                              firstMissing_);
    }
    if (column_.picked) {
      std::string title = column_.name;
      // The unit is added only if the name does not contain it already: "Width" with "mm" becomes
      // "Width mm", while "Width (mm)" stays.
      if (!column_.unit.empty() && title.find(column_.unit) == std::string::npos)
        title += (title.empty() ? "" : " ") + column_.unit;
      column_.notes.push_back("column " + std::to_string(column_.number) +
                              (title.empty() ? "" : " \"" + title + "\"") + " (" +
                              std::to_string(column_.values.size()) +
                              (column_.values.size() == 1 ? " value" : " values") + ")" + passed_);
    }
  }

  RowSource& rows_;
  const ColumnOptions& options_;
  std::vector<Row> head_;
  bool more_ = true;
  // Indexes into head_, not line numbers; -1 means there is no such row.
  int header_ = -1, units_ = -1;
  Column column_;
  std::vector<Pending> pending_;
  // firstMissing_ and cellUnitPlace_ hold places for messages; passed_ is text that Choose
  // prepares and Finish appends to the note on the picked column.
  std::string cellUnit_, cellUnitPlace_, firstMissing_, passed_;
  std::vector<std::string> marks_;
};

}  // namespace

Column ReadColumn(RowSource& rows, const ColumnOptions& options) {
  return Reader(rows, options).Read();
}

// Narrows and trims as is done for cells, so an option may be typed the way a cell is; blank text
// gives no value.
std::optional<Exact> OptionNumber(const std::string& text) {
  const std::string t = Trim(Narrowed(text));
  if (t.empty()) return std::nullopt;
  return ExactOf(t);
}

}  // namespace zentaprep
