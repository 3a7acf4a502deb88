/*
 * Cuts text into rows of cells, a character at a time. TextRows wraps a ByteReader in a
 * TextRowSource, whose separator is either given or guessed by FindSeparator from the text ahead,
 * before the first row is read. A call of Next clears the caller's Row and fills it: characters
 * collect in one string, which is stored at a separator or at the row's end, and between quotes
 * Quoted takes over, writing through the same lambdas. The line count runs on from call to call.
 */
#include "zentaprep/table.h"

#include "zentaprep/number.h"

namespace zentaprep {
namespace {

constexpr std::size_t kLookAhead = 64 * 1024;  // text looked at for the separator
constexpr int kRowsLookedAt = 30;
constexpr std::size_t kRowTextBytes = 256;

bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}

bool IsBlank(int c, Separator separator) {
  return c == ' ' || (c == '\t' && separator != Separator::kTab);
}

std::string Trimmed(const std::string& s, Separator separator) {
  std::size_t from = 0, to = s.size();
  while (from < to && IsBlank(s[from], separator)) ++from;
  while (to > from && IsBlank(s[to - 1], separator)) --to;
  return s.substr(from, to - from);
}

class TextRowSource : public RowSource {
 public:
  TextRowSource(ByteReader read, std::optional<Separator> separator) : input_(std::move(read)) {
    this->separator = separator ? *separator : FindSeparator(input_.Ahead(kLookAhead));
  }

  std::string Encoding() const override { return input_.Encoding(); }
  void KeepOnly(int column) override { keep_ = column; }

  bool Next(Row& row) override {
    row.cells.clear();
    row.kinds.clear();
    row.text.clear();
    row.blank = true;
    // A line end that closes the input starts no further row, while an empty line gives a row of
    // one empty cell.
    if (input_.Peek() < 0) return false;
    row.line = line_;
    std::string cell;
    bool quoted = false, text = true;
    const auto finish = [&] {
      const std::size_t index = row.cells.size() + skipped_;
      // With column 3 kept, cells 1 and 2 come as empty strings, the third is stored and later
      // ones are just counted, so the kept column stays at its own index.
      if (keep_ > 0 && index + 1 != static_cast<std::size_t>(keep_)) {
        if (index + 1 < static_cast<std::size_t>(keep_)) {
          row.cells.emplace_back();
        } else {
          ++skipped_;
        }
      } else {
        if (keep_ == 0 && row.cells.size() == kMostCells) {
          throw InputError{RowPlace(row.line), row.text,
                           "more than " + std::to_string(kMostCells) + " cells in a row"};
        }
        row.cells.push_back(quoted ? cell : Trimmed(cell, separator));
      }
      cell.clear();
      quoted = false;
    };
    const auto add = [&](int c) {
      if (c != ' ' && c != '\t') row.blank = false;
      // At 1024 bytes the next character brings the dots and makes 1027, a size that neither
      // branch takes, so the rest of the cell is dropped.
      if (cell.size() < kCellBytes) {
        cell.push_back(static_cast<char>(c));
      } else if (cell.size() == kCellBytes) {
        cell += "...";  // no number, and shown cut
      }
    };
    const auto note = [&](int c) {
      // `text` turns false at a line end inside quotes, which holds row.text to the row's first
      // line.
      if (text && row.text.size() < kRowTextBytes) row.text.push_back(static_cast<char>(c));
    };
    skipped_ = 0;
    if (separator == Separator::kBlanks) {
      while (input_.Peek() == ' ' || input_.Peek() == '\t') note(input_.Get());
    }
    for (int c = input_.Peek(); c >= 0 && !IsLineEnd(c); c = input_.Peek()) {
      // A quote opens a quoted field at the start of a cell, and blanks before it are dropped; in
      // 5" it is an ordinary character.
      if (c == '"' && !quoted && Trimmed(cell, separator).empty()) {
        cell.clear();
        quoted = true;
        note(input_.Get());
        Quoted(row, add, note, text);
      } else if (IsSeparator(c)) {
        note(input_.Get());
        finish();
        if (separator == Separator::kBlanks) {
          while (input_.Peek() == ' ' || input_.Peek() == '\t') note(input_.Get());
          // Blanks before the line end must not open another, empty cell.
          if (input_.Peek() < 0 || IsLineEnd(input_.Peek())) return EndRow(row);
        }
      } else if (quoted && IsBlank(c, separator)) {
        note(input_.Get());  // blanks after the closing quote
      } else {
        note(input_.Get());
        add(c);
      }
    }
    // The last cell has no separator after it. In comma-separated text a row that ends in a comma
    // gets an empty last cell here.
    finish();
    return EndRow(row);
  }

 private:
  bool IsSeparator(int c) const {
    switch (separator) {
      case Separator::kComma:
        return c == ',';
      case Separator::kTab:
        return c == '\t';
      case Separator::kSemicolon:
        return c == ';';
      case Separator::kBlanks:
        return c == ' ' || c == '\t';
    }
    return false;
  }

  void SkipLineEnd() {
    if (input_.Get() == '\r' && input_.Peek() == '\n') input_.Get();
    ++line_;
  }

  // A quoted field from after its opening quote: "" stands for one quote,
  // line ends inside belong to it.
  template <typename Add, typename Note>
  void Quoted(Row& row, Add& add, Note& note, bool& text) {
    const int opened = line_;
    for (int c = input_.Peek(); c >= 0; c = input_.Peek()) {
      if (c == '"') {
        note(input_.Get());
        if (input_.Peek() != '"') return;
        note(input_.Get());
        add('"');
      } else if (IsLineEnd(c)) {
        text = false;
        const int first = input_.Get();
        add(first);
        if (first == '\r' && input_.Peek() == '\n') add(input_.Get());
        // Lines inside the field count too, so the rows after it keep their true numbers; a \r\n
        // counts once.
        ++line_;
      } else {
        note(input_.Get());
        add(c);
      }
    }
    throw InputError{RowPlace(opened), row.text, "a quote that is never closed"};
  }

  bool EndRow(Row&) {
    // At the end of the input there is no line end to take. The row is still handed out, and the
    // next call returns false.
    if (input_.Peek() >= 0) SkipLineEnd();
    return true;
  }

  TextInput input_;
  int line_ = 1;
  int keep_ = 0;
  std::size_t skipped_ = 0;  // cells past the kept column in this row
};

}  // namespace

Separator FindSeparator(std::string_view text) {
  std::size_t at = 0;
  for (int rows = 0; rows < kRowsLookedAt && at < text.size();) {
    bool quoted = false, comma = false, semicolon = false, tab = false, seen = false;
    std::size_t end = at;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      // A doubled quote toggles twice and so changes nothing; separators and line ends inside
      // quotes are passed over.
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (IsLineEnd(c)) break;
      tab = tab || c == '\t';
      comma = comma || c == ',';
      semicolon = semicolon || c == ';';
      seen = seen || c != ' ';
    }
    const std::string_view line = text.substr(at, end - at);
    // Of a \r\n the \n is left over as an empty line, which does not count towards kRowsLookedAt.
    at = end + 1;
    if (!seen) continue;
    ++rows;
    if (tab) return Separator::kTab;
    // Asked before the comma, so that 1,5;2,5 splits into 1,5 and 2,5.
    if (semicolon) return Separator::kSemicolon;
    if (comma) return Separator::kComma;
    // Blank-separated numbers decide; a title line above them does not.
    std::size_t from = 0;
    while (from < line.size()) {
      while (from < line.size() && line[from] == ' ') ++from;
      std::size_t to = from;
      while (to < line.size() && line[to] != ' ') ++to;
      // One number is enough, so a plain column of numbers gives kBlanks too.
      if (to > from && ScanNumber(Narrowed(line.substr(from, to - from))))
        return Separator::kBlanks;
      from = to;
    }
  }
  // No row decided, as with empty text or with titles alone.
  return Separator::kBlanks;
}

std::unique_ptr<RowSource> TextRows(ByteReader read) {
  return std::make_unique<TextRowSource>(std::move(read), std::nullopt);
}

std::unique_ptr<RowSource> TextRows(ByteReader read, Separator separator) {
  return std::make_unique<TextRowSource>(std::move(read), separator);
}

std::vector<Row> SplitRows(std::string_view text, Separator separator) {
  auto source = TextRows(ReaderOf(text), separator);
  std::vector<Row> rows;
  // One Row serves for the whole text, as Next clears it and push_back stores a copy.
  Row row;
  while (source->Next(row)) rows.push_back(row);
  return rows;
}

}  // namespace zentaprep
