// .xlsx: a zip archive of XML parts, read with libzip and expat. Only the
// parts needed are read, the worksheet as a stream, row by row.
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "zentaprep/sheetplace.h"
#include "zentaprep/workbook.h"

namespace zentaprep {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A tag longer than this (no '>' in so many bytes) is no workbook's.
constexpr std::size_t kLongestTag = 4 << 20;
// Shared strings kept: each cut, and all of them within a budget. The
// strings past it are texts all the same, only their words are not kept.
constexpr std::size_t kStringBytes = 256, kStringsBudget = 8 << 20;

[[noreturn]] void Damaged(const std::string& what) {
  throw InputError{"", "", "not a workbook zentaprep can read: " + what};
}

// The parser is created without namespace handling, so names keep their prefixes: x:row and row
// both give "row".
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const std::size_t colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Expat passes names and values in turn, ended by a null. The prefix is ignored, so "id" finds
// r:id. The value belongs to expat and lasts only for the handler's call.
const char* Attribute(const char** attributes, std::string_view wanted) {
  for (int i = 0; attributes[i]; i += 2)
    if (LocalName(attributes[i]) == wanted) return attributes[i + 1];
  return nullptr;
}

// Keeps the first `most` bytes across calls, as expat may hand over one text in several runs: with
// 250 of 256 filled, a run of 10 adds 6.
void Append(std::string& to, const char* s, int length, std::size_t most) {
  if (to.size() >= most) return;
  to.append(s, std::min<std::size_t>(static_cast<std::size_t>(length), most - to.size()));
}

// One part of the archive, fed to expat a chunk at a time.
class Part {
 public:
  // A name that is not in the archive leaves file_ and parser_ null; Exists then says no, and the
  // caller decides whether the part was needed.
  Part(zip_t* zip, const std::string& name) {
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return;
    file_ = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file_) Damaged(name + ": a part that cannot be opened");
    parser_ = XML_ParserCreate(nullptr);
    name_ = name;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(
        parser_,
        [](void* self, const char* tag, const char** attributes) {
          Part* part = static_cast<Part*>(self);
          part->Guard([&] { part->start(LocalName(tag), attributes); });
        },
        [](void* self, const char* tag) {
          Part* part = static_cast<Part*>(self);
          part->Guard([&] { part->end(LocalName(tag)); });
        });
    XML_SetCharacterDataHandler(parser_, [](void* self, const char* s, int length) {
      Part* part = static_cast<Part*>(self);
      part->Guard([&] { part->text(s, length); });
    });
    // No document type: no entities to expand.
    XML_SetStartDoctypeDeclHandler(parser_,
                                   [](void* self, const char*, const char*, const char*, int) {
                                     XML_StopParser(static_cast<Part*>(self)->parser_, XML_FALSE);
                                   });
  }
  ~Part() {
    if (parser_) XML_ParserFree(parser_);
    if (file_) zip_fclose(file_);
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  bool Exists() const { return file_ != nullptr; }

  // Feeds one chunk; false at the end of the part.
  bool Feed() {
    if (done_ || !file_) return false;
    char buffer[kChunk];
    const zip_int64_t n = zip_fread(file_, buffer, sizeof buffer);
    // (libzip's own words for it are not asked for: on some damaged
    // archives asking for them fails.)
    if (n < 0) Damaged(name_ + ": a part that cannot be decompressed");
    const char* gt =
        static_cast<const char*>(std::memchr(buffer, '>', static_cast<std::size_t>(n)));
    const char* lastGt = nullptr;
    for (const char* p = gt; p; p = static_cast<const char*>(std::memchr(
                                    p + 1, '>', static_cast<std::size_t>(buffer + n - p - 1))))
      lastGt = p;
    // With the last '>' at offset 65000 of 65536 bytes, 535 are left over; chunks without any '>'
    // add to that. The limit is checked before expat gets the chunk, so an endless tag does not go
    // on growing in the parser.
    sinceTag_ = lastGt ? static_cast<std::size_t>(buffer + n - lastGt - 1)
                       : sinceTag_ + static_cast<std::size_t>(n);
    if (sinceTag_ > kLongestTag) Damaged(name_ + ": a tag of more than 4 MB");
    // A read of 0 bytes is the end. It is still passed to expat, as the final piece, so that a
    // document cut short is reported as an error.
    done_ = n == 0;
    const auto status = XML_Parse(parser_, buffer, static_cast<int>(n), done_);
    // Stopping the parser also makes XML_Parse return an error, so the handler's own message has
    // to be looked for first.
    if (failure_) throw *failure_;
    if (status == XML_STATUS_ERROR) {
      Damaged(name_ + ": " + XML_ErrorString(XML_GetErrorCode(parser_)) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(parser_)));
    }
    return !done_;
  }

  void ParseAll() {
    while (Feed()) {
    }
  }

  std::function<void(std::string_view, const char**)> start = [](auto, auto) {};
  std::function<void(std::string_view)> end = [](auto) {};
  std::function<void(const char*, int)> text = [](auto, auto) {};

 private:
  // What the handlers throw waits for the parser to return: no exception
  // crosses expat's frames.
  template <typename F>
  void Guard(F&& f) {
    // Expat may still make a few calls after XML_StopParser; the first failure stands and the rest
    // are ignored.
    if (failure_) return;
    try {
      f();
    } catch (const InputError& e) {
      failure_ = e;
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  std::optional<InputError> failure_;
  zip_file_t* file_ = nullptr;
  XML_Parser parser_ = nullptr;
  std::string name_;
  bool done_ = false;
  std::size_t sinceTag_ = 0;
};

// Excel's built-in number formats for dates and times, and a format code
// that shows a day, month, year, hour or second.
bool IsDateFormat(int id, const std::string& code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
      (id >= 50 && id <= 58))
    return true;
  // Quoted text, brackets and the character after \, _ or * do not count as date letters:
  // [Red]0.0"d" is no date, while [h]:mm is found by its mm.
  bool quoted = false, bracket = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    if (bracket) {
      bracket = c != ']';
      continue;
    }
    if (c == '"')
      quoted = true;
    else if (c == '[')
      bracket = true;
    else if (c == '\\' || c == '_' || c == '*')
      ++i;
    else if (std::strchr("ymdhsYMDHS", c))
      return true;
  }
  return false;
}

// "B7": column 2; 0 when it is none.
int ColumnOf(const char* reference) {
  int column = 0;
  for (const char* p = reference; p && *p >= 'A' && *p <= 'Z'; ++p) {
    // Base 26 without a zero: AA is 1 * 26 + 1 = 27.
    column = column * 26 + (*p - 'A' + 1);
    if (column > static_cast<int>(kMostCells)) return static_cast<int>(kMostCells) + 1;
  }
  return column;
}

// Reads the leading digits: "12x" gives 12, null or no digit gives 0, and anything above `most`
// gives `most`.
int Number(const char* text, int most) {
  long n = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > most) return most;
  }
  return static_cast<int>(n);
}

// Streams one worksheet. The constructor reads the other parts it needs whole (sheet list,
// relationships, styles, shared strings) and leaves sheet_ open but unread. Next then feeds it;
// its handlers build row_ cell by cell and queue the finished rows in ready_.
class XlsxSource : public RowSource {
 public:
  XlsxSource(zip_source_t* source, const std::string& wanted) {
    separator = Separator::kTab;  // cells of their own: no comma splits a number
    zip_error_t error;
    zip_error_init(&error);
    zip_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip_) {
      // On success the archive owns the source; on failure it is still the caller's to free. The
      // message is copied out before zip_error_fini releases it.
      zip_source_free(source);
      const std::string why = zip_error_strerror(&error);
      zip_error_fini(&error);
      Damaged(why);
    }
    zip_error_fini(&error);
    Open(wanted);
  }

  std::string Encoding() const override { return "Excel workbook (" + sheetName_ + ")"; }
  void KeepOnly(int column) override { keep_ = column; }
  std::string Place(int line, int column) const override {
    return CellPlace(sheetName_, line, column);
  }

  bool Next(Row& row) override {
    // One chunk may end no row or many, so feeding goes on until a row is queued or the part ends.
    while (ready_.empty() && sheet_->Feed()) {
    }
    if (ready_.empty()) return false;
    row = std::move(ready_.front());
    ready_.pop_front();
    return true;
  }

 private:
  // Goes from the sheet's name to its part: workbook.xml gives names and relationship ids, and the
  // relationships give an id its type and path. Styles and shared strings must be loaded before
  // the first cell is parsed, as EndCell looks both up.
  void Open(const std::string& wanted) {
    if (zip_name_locate(zip_.get(), "mimetype", 0) >= 0 &&
        zip_name_locate(zip_.get(), "content.xml", 0) >= 0) {
      throw InputError{"", "", "an OpenDocument spreadsheet: save it as .xlsx or CSV"};
    }
    // The sheets in the workbook's order, and where their parts are.
    struct Sheet {
      std::string name, id;
    };
    std::vector<Sheet> sheets;
    {
      Part workbook(zip_.get(), "xl/workbook.xml");
      if (!workbook.Exists()) Damaged("a zip archive without xl/workbook.xml");
      workbook.start = [&](std::string_view tag, const char** a) {
        if (tag != "sheet") return;
        const char* name = Attribute(a, "name");
        const char* id = Attribute(a, "id");
        if (sheets.size() < 4096) sheets.push_back({name ? name : "", id ? id : ""});
      };
      workbook.ParseAll();
    }
    std::map<std::string, std::pair<std::string, std::string>> targets;  // id: type, path
    std::string stringsPath = "xl/sharedStrings.xml", stylesPath = "xl/styles.xml";
    {
      Part rels(zip_.get(), "xl/_rels/workbook.xml.rels");
      rels.start = [&](std::string_view tag, const char** a) {
        if (tag != "Relationship") return;
        const char* id = Attribute(a, "Id");
        const char* type = Attribute(a, "Type");
        const char* target = Attribute(a, "Target");
        if (!id || !type || !target) return;
        std::string path = target;
        // Targets are relative to xl/ unless they begin with a slash: worksheets/sheet1.xml and
        // /xl/worksheets/sheet1.xml both give xl/worksheets/sheet1.xml.
        path = path.starts_with("/") ? path.substr(1) : "xl/" + path;
        const std::string t = type;
        // Types are matched by their endings, as what stands before them differs between the
        // strict and transitional forms of the format.
        if (t.ends_with("/sharedStrings")) stringsPath = path;
        if (t.ends_with("/styles")) stylesPath = path;
        if (targets.size() < 8192) targets[id] = {t, path};
      };
      rels.ParseAll();
    }
    if (sheets.empty()) Damaged("a workbook without sheets");
    // sheets.size() means none chosen yet; without a wanted sheet the loop stops at the first
    // worksheet, passing over chart sheets.
    std::size_t chosen = sheets.size();
    if (wanted.empty()) {
      for (std::size_t i = 0; i < sheets.size() && chosen == sheets.size(); ++i) {
        const auto t = targets.find(sheets[i].id);
        if (t != targets.end() && t->second.first.ends_with("/worksheet")) chosen = i;
      }
      if (chosen == sheets.size()) Damaged("a workbook without worksheets");
    } else {
      std::vector<std::string> names;
      for (const Sheet& sheet : sheets) names.push_back(sheet.name);
      // The names and their numbering count chart and dialog sheets too, so the type of the chosen
      // one is checked further down.
      chosen = ChooseSheet(names, wanted);
    }
    sheetName_ = sheets[chosen].name;
    const auto target = targets.find(sheets[chosen].id);
    if (target == targets.end()) Damaged("the sheet " + sheetName_ + " has no part");
    if (!target->second.first.ends_with("/worksheet")) {
      throw InputError{"", sheetName_, "--sheet: a chart or dialog sheet, not a worksheet"};
    }
    ReadStyles(stylesPath);
    ReadStrings(stringsPath);
    sheet_ = std::make_unique<Part>(zip_.get(), target->second.second);
    if (!sheet_->Exists())
      Damaged("the sheet " + sheetName_ + " has no part " + target->second.second);
    ListenToSheet();
  }

  // Fills dateStyles_ with one entry for each xf of cellXfs, in order and up to a limit, so that a
  // cell's s attribute indexes it. Without the part it stays empty, and plain numbers stay
  // numbers.
  void ReadStyles(const std::string& path) {
    Part styles(zip_.get(), path);
    if (!styles.Exists()) return;
    std::map<int, std::string> codes;
    // cellStyleXfs holds xf elements as well, but cells do not refer to those.
    bool inCellXfs = false;
    styles.start = [&](std::string_view tag, const char** a) {
      if (tag == "numFmt") {
        const char* id = Attribute(a, "numFmtId");
        const char* code = Attribute(a, "formatCode");
        if (id && code && codes.size() < 4096) codes[Number(id, 100000)] = code;
      } else if (tag == "cellXfs") {
        inCellXfs = true;
      } else if (tag == "xf" && inCellXfs && dateStyles_.size() < 65536) {
        const char* id = Attribute(a, "numFmtId");
        const int n = id ? Number(id, 100000) : 0;
        // Works because the numFmt elements stand before cellXfs in the part. An id without a code
        // is judged by its number alone.
        const auto code = codes.find(n);
        dateStyles_.push_back(IsDateFormat(n, code == codes.end() ? "" : code->second));
      }
    };
    styles.end = [&](std::string_view tag) {
      if (tag == "cellXfs") inCellXfs = false;
    };
    styles.ParseAll();
  }

  // Collects the texts in file order, since cells refer to them by position. A rich text has
  // several t runs in one si; they are joined in `current`.
  void ReadStrings(const std::string& path) {
    Part strings(zip_.get(), path);
    if (!strings.Exists()) return;
    std::string current;
    bool inT = false;
    int phonetic = 0;
    std::size_t used = 0;
    strings.start = [&](std::string_view tag, const char**) {
      if (tag == "si") current.clear();
      if (tag == "rPh") ++phonetic;  // the reading of kanji, not the text
      if (tag == "t" && phonetic == 0) inT = true;
    };
    strings.end = [&](std::string_view tag) {
      if (tag == "t") inT = false;
      if (tag == "rPh") --phonetic;
      if (tag != "si") return;
      if (used < kStringsBudget) {
        // The fixed 32 makes even empty strings use up the budget. Strings of 256 bytes cost 288
        // each, so 29128 of them are kept.
        used += current.size() + 32;
        strings_.push_back(current);
      } else {
        // Once the budget is spent no later string is kept, so strings_ stays an unbroken start of
        // the table and its indexes stay right.
        ++stringsPast_;
      }
    };
    strings.text = [&](const char* s, int length) {
      if (inT) Append(current, s, length, kStringBytes);
    };
    strings.ParseAll();
  }

  void ListenToSheet() {
    sheet_->start = [this](std::string_view tag, const char** a) {
      if (tag == "row") {
        const char* r = Attribute(a, "r");
        row_ = Row{};
        // A row without r follows the one before it, as does a cell without a usable reference:
        // after C5 comes D5.
        row_.line = r ? Number(r, 1 << 30) : line_ + 1;
        line_ = row_.line;
        column_ = 0;
        inRow_ = true;
      } else if (tag == "c" && inRow_) {
        const char* r = Attribute(a, "r");
        const char* t = Attribute(a, "t");
        const char* s = Attribute(a, "s");
        const int c = r ? ColumnOf(r) : 0;
        column_ = c > 0 ? c : column_ + 1;
        type_ = t ? t : "n";
        style_ = s ? Number(s, 1 << 30) : 0;
        value_.clear();
        formula_.clear();
        hasValue_ = hasFormula_ = false;
        inCell_ = true;
      } else if (inCell_ && (tag == "v" || tag == "t" || tag == "f")) {
        // value_ is not cleared between runs, so the several t elements of a rich inline string
        // join up.
        collecting_ = tag == "f" ? &formula_ : &value_;
        if (tag == "f")
          hasFormula_ = true;
        else
          hasValue_ = true;
      }
    };
    sheet_->end = [this](std::string_view tag) {
      if (tag == "v" || tag == "t" || tag == "f") {
        collecting_ = nullptr;
      } else if (tag == "c" && inCell_) {
        inCell_ = false;
        EndCell();
      } else if (tag == "row" && inRow_) {
        inRow_ = false;
        if (!row_.blank) ready_.push_back(std::move(row_));
      }
    };
    sheet_->text = [this](const char* s, int length) {
      if (collecting_) Append(*collecting_, s, length, kCellBytes);
    };
  }

  // Turns the collected value_, formula_, type_ and style_ into one cell of row_. The kind is n
  // for a number, s text, b boolean, e error, d date and f a formula without a saved value. style_
  // decides only between n and d.
  void EndCell() {
    if (column_ > static_cast<int>(kMostCells)) {
      throw InputError{CellPlace(sheetName_, row_.line, static_cast<int>(kMostCells)), "",
                       "more than " + std::to_string(kMostCells) + " columns"};
    }
    char kind = 'n';
    std::string text = value_;
    if (type_ == "s") {
      kind = 's';
      const int index = Number(value_.c_str(), 1 << 30);
      if (value_.empty()) return;
      // With 100 strings kept and 20 past the budget, index 99 has its words, 110 gives "(a text)"
      // and 120 is an error.
      if (static_cast<std::size_t>(index) < strings_.size()) {
        text = strings_[static_cast<std::size_t>(index)];
      } else if (static_cast<std::size_t>(index) < strings_.size() + stringsPast_) {
        text = "(a text)";
      } else {
        throw InputError{CellPlace(sheetName_, row_.line, column_), value_,
                         "a shared string the workbook does not hold"};
      }
    } else if (type_ == "inlineStr" || type_ == "str") {
      kind = 's';
    } else if (type_ == "b") {
      kind = 'b';
      text = value_ == "1" ? "TRUE" : "FALSE";
    } else if (type_ == "e") {
      kind = 'e';
    } else if (type_ == "d") {
      kind = 'd';
    } else if (static_cast<std::size_t>(style_) < dateStyles_.size() && dateStyles_[style_]) {
      kind = 'd';
    }
    // A formula with no saved value shows its own text, as in =A1+B1; with one, the value is used
    // and the formula ignored.
    if (value_.empty() && hasFormula_) {
      kind = 'f';
      text = "=" + formula_;
    } else if (text.empty()) {
      return;
    }
    // Set before the keep_ test: a row with values in other columns alone is still returned, with
    // no cells.
    row_.blank = false;
    if (keep_ > 0 && column_ != keep_) return;
    // Cells left out of the XML become empty texts of kind 's'. The row never shrinks, even if
    // references come out of order.
    if (row_.cells.size() < static_cast<std::size_t>(column_)) {
      row_.cells.resize(static_cast<std::size_t>(column_));
      row_.kinds.resize(static_cast<std::size_t>(column_), 's');
    }
    row_.cells[column_ - 1] = text;
    row_.kinds[column_ - 1] = kind;
  }

  struct Discard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
  };
  std::unique_ptr<zip_t, Discard> zip_;  // before the sheet's part, which goes first
  std::unique_ptr<Part> sheet_;
  std::string sheetName_;
  std::vector<bool> dateStyles_;
  std::vector<std::string> strings_;
  std::size_t stringsPast_ = 0;
  std::deque<Row> ready_;
  Row row_;
  int line_ = 0, column_ = 0, style_ = 0, keep_ = 0;
  bool inRow_ = false, inCell_ = false, hasValue_ = false, hasFormula_ = false;
  std::string type_, value_, formula_;
  // Points to value_ or formula_ while inside v, t or f, else null, so text between elements is
  // dropped.
  std::string* collecting_ = nullptr;
};

}  // namespace

std::unique_ptr<RowSource> XlsxRows(std::string_view bytes, const std::string& sheet) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the bytes, which it reads in place: they stay the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_error_fini(&error);
  if (!source) Damaged("out of memory");
  return std::make_unique<XlsxSource>(source, sheet);
}

std::unique_ptr<RowSource> XlsxFileRows(const std::string& path, const std::string& sheet) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
  const std::string why = source ? "" : zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!source) throw InputError{"", "", "cannot read: " + why};
  return std::make_unique<XlsxSource>(source, sheet);
}

}  // namespace zentaprep
