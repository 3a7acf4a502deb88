// Without libzip and expat (the page's WebAssembly, the Windows build).
#include "zentaprep/nobook.h"
#include "zentaprep/workbook.h"

namespace zentaprep {

std::unique_ptr<RowSource> XlsxRows(std::string_view, const std::string&) {
  NoWorkbooks("an Excel workbook (.xlsx)");
}

std::unique_ptr<RowSource> XlsxFileRows(const std::string&, const std::string&) {
  NoWorkbooks("an Excel workbook (.xlsx)");
}

}  // namespace zentaprep
