#include "zentaprep/table.h"

namespace zentaprep {
namespace {

bool IsBlank(char c, Separator separator) {
  return c == ' ' || (c == '\t' && separator != Separator::kTab);
}

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

std::string Trimmed(const std::string& s, Separator separator) {
  std::size_t from = 0, to = s.size();
  while (from < to && IsBlank(s[from], separator)) ++from;
  while (to > from && IsBlank(s[to - 1], separator)) --to;
  return s.substr(from, to - from);
}

// Reads rows one by one, keeping count of the lines.
struct Reader {
  std::string_view text;
  Separator separator;
  std::size_t at = 0;
  int line = 1;

  bool AtEnd() const { return at >= text.size(); }
  char Peek() const { return text[at]; }

  // Past the line end at `at`: CR LF, LF or CR.
  void SkipLineEnd() {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
    ++line;
  }

  bool IsSeparator(char c) const {
    switch (separator) {
      case Separator::kComma:
        return c == ',';
      case Separator::kTab:
        return c == '\t';
      case Separator::kBlanks:
        return c == ' ' || c == '\t';
    }
    return false;
  }

  // A quoted field from its opening quote: "" stands for one quote, line
  // ends inside belong to it.
  void Quoted(std::string& cell) {
    ++at;
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '"') {
        if (at + 1 < text.size() && text[at + 1] == '"') {
          cell.push_back('"');
          at += 2;
          continue;
        }
        ++at;
        return;
      }
      if (IsLineEnd(c)) {
        const std::size_t from = at;
        SkipLineEnd();
        cell.append(text.substr(from, at - from));
        continue;
      }
      cell.push_back(c);
      ++at;
    }
  }

  std::string LineText(std::size_t from) const {
    std::size_t end = from;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    return std::string(text.substr(from, end - from));
  }

  Row Next() {
    Row row;
    row.line = line;
    row.text = LineText(at);
    std::string cell;
    bool quoted = false;
    const auto finish = [&] {
      row.cells.push_back(quoted ? cell : Trimmed(cell, separator));
      cell.clear();
      quoted = false;
    };
    if (separator == Separator::kBlanks) {
      while (!AtEnd() && IsSeparator(Peek())) ++at;
    }
    while (!AtEnd() && !IsLineEnd(Peek())) {
      const char c = Peek();
      if (c == '"' && Trimmed(cell, separator).empty() && !quoted) {
        cell.clear();
        quoted = true;
        Quoted(cell);
      } else if (IsSeparator(c)) {
        finish();
        ++at;
        if (separator == Separator::kBlanks) {
          while (!AtEnd() && IsSeparator(Peek())) ++at;
          if (AtEnd() || IsLineEnd(Peek())) return EndRow(row);
        }
      } else if (quoted && IsBlank(c, separator)) {
        ++at;  // blanks after the closing quote
      } else {
        cell.push_back(c);
        ++at;
      }
    }
    finish();
    return EndRow(row);
  }

  Row EndRow(Row& row) {
    if (!AtEnd()) SkipLineEnd();
    return std::move(row);
  }
};

}  // namespace

Separator FindSeparator(std::string_view text) {
  bool quoted = false, seen = false, comma = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (IsLineEnd(c)) {
      if (seen) break;
      continue;
    }
    if (c == '\t') return Separator::kTab;
    if (c == ',') comma = true;
    if (c != ' ') seen = true;
  }
  return comma ? Separator::kComma : Separator::kBlanks;
}

std::vector<Row> SplitRows(std::string_view text, Separator separator) {
  Reader reader{text, separator};
  std::vector<Row> rows;
  while (!reader.AtEnd()) rows.push_back(reader.Next());
  return rows;
}

}  // namespace zentaprep
