// .xls, Excel 97-2003's binary form, through FreeXL.
#include <freexl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zentaprep/sheetplace.h"
#include "zentaprep/workbook.h"

namespace zentaprep {
namespace {

[[noreturn]] void Unreadable(const std::string& why) {
  throw InputError{"", "",
                   "an Excel 97-2003 workbook (.xls) zentaprep cannot read (" + why +
                       "): save it as .xlsx or CSV"};
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same double:
// 0.1 stays 0.1.
std::string Shortest(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// Reads the chosen sheet through one FreeXL handle: the constructor opens the file, picks the
// sheet and gets its size, and Next then walks the rows from next_ up to rows_. KeepOnly takes
// effect for the rows read after it.
class XlsSource : public RowSource {
 public:
  XlsSource(const std::string& path, const std::string& wanted) {
    separator = Separator::kTab;
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
      // handle_ does not own the handle yet, so it is closed by hand before the throw.
      if (handle) freexl_close(handle);
      Unreadable("a damaged or encrypted file");
    }
    // From here on a throw in the constructor closes the handle too, as handle_ is already built.
    handle_.reset(handle);
    unsigned int info = 0;
    if (freexl_get_info(handle_.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
      Unreadable("protected by a password");
    unsigned int count = 0;
    freexl_get_info(handle_.get(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (count == 0) Unreadable("no worksheets");
    std::vector<std::string> names;
    // A sheet without a name keeps its place as an empty string, so positions in `names` stay
    // FreeXL's sheet indexes.
    for (unsigned int i = 0; i < count && i < 4096; ++i) {
      const char* name = nullptr;
      freexl_get_worksheet_name(handle_.get(), static_cast<unsigned short>(i), &name);
      names.push_back(name ? name : "");
    }
    const std::size_t chosen = wanted.empty() ? 0 : ChooseSheet(names, wanted);
    sheetName_ = names[chosen];
    // The dimensions are those of the active worksheet, so the selection comes first.
    if (freexl_select_active_worksheet(handle_.get(), static_cast<unsigned short>(chosen)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(handle_.get(), &rows_, &columns_) != FREEXL_OK)
      Unreadable("its sheet " + sheetName_);
  }

  std::string Encoding() const override { return "Excel 97-2003 workbook (" + sheetName_ + ")"; }
  void KeepOnly(int column) override { keep_ = column; }
  std::string Place(int line, int column) const override {
    return CellPlace(sheetName_, line, column);
  }

  bool Next(Row& row) override {
    while (next_ < rows_) {
      row = Row{};
      // FreeXL counts rows from 0, places count them from 1.
      row.line = static_cast<int>(next_ + 1);
      for (unsigned int c = 0; c < columns_ && c < kMostCells; ++c) {
        // keep_ counts from 1; 0 keeps every column.
        if (keep_ > 0 && static_cast<int>(c + 1) != keep_) continue;
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle_.get(), next_, static_cast<unsigned short>(c), &value) !=
            FREEXL_OK)
          continue;
        std::string text;
        char kind = 'n';
        switch (value.type) {
          case FREEXL_CELL_INT:
            text = std::to_string(value.value.int_value);
            break;
          case FREEXL_CELL_DOUBLE:
            text = Shortest(value.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            text = value.value.text_value ? value.value.text_value : "";
            kind = 's';
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            text = value.value.text_value ? value.value.text_value : "";
            kind = 'd';
            break;
          default:
            // Goes on with the next column: a cell of another type leaves the row as it is.
            continue;
        }
        if (text.empty()) continue;
        if (text.size() > kCellBytes) text = text.substr(0, kCellBytes) + "...";
        row.blank = false;
        // Columns come in rising order, so this only grows the row, and skipped ones become empty
        // texts of kind 's'. A row with values in A and C alone gets three cells.
        row.cells.resize(c + 1);
        row.kinds.resize(c + 1, 's');
        row.cells[c] = std::move(text);
        row.kinds[c] = kind;
      }
      ++next_;
      // Blank rows are passed over, but next_ has counted them, so later line numbers still match
      // the sheet.
      if (!row.blank) return true;
    }
    return false;
  }

 private:
  struct Close {
    void operator()(const void* handle) const { freexl_close(handle); }
  };
  std::unique_ptr<const void, Close> handle_;
  std::string sheetName_;
  unsigned int rows_ = 0, next_ = 0;
  unsigned short columns_ = 0;
  int keep_ = 0;
};

}  // namespace

std::unique_ptr<RowSource> XlsRows(std::string_view bytes, const std::string& sheet) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/zentaprep.XXXXXX";
  // mkstemp creates the file and writes its real name over the X's in `path`, which the later
  // steps use.
  const int fd = mkstemp(path.data());
  if (fd < 0) Unreadable(std::string("no temporary file for it: ") + std::strerror(errno));
  std::FILE* file = fdopen(fd, "wb");
  const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // A failed write may show first at fclose, so its result counts too. fclose also closes fd;
  // without a stream, fd is closed directly.
  const bool closed = file ? std::fclose(file) == 0 : close(fd) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    Unreadable("no room for its temporary copy");
  }
  // Opened, the file's name is no longer needed (FreeXL keeps what it read).
  try {
    auto rows = XlsFileRows(path, sheet);
    std::remove(path.c_str());
    return rows;
  } catch (...) {
    std::remove(path.c_str());
    throw;
  }
}

std::unique_ptr<RowSource> XlsFileRows(const std::string& path, const std::string& sheet) {
  return std::make_unique<XlsSource>(path, sheet);
}

}  // namespace zentaprep
