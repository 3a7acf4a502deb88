// Without FreeXL.
#include "zentaprep/nobook.h"
#include "zentaprep/workbook.h"

namespace zentaprep {

// Nothing is returned here: NoWorkbooks must not come back, or the function would end without a
// value.
std::unique_ptr<RowSource> XlsFileRows(const std::string&, const std::string&) {
  NoWorkbooks("an Excel 97-2003 workbook (.xls)");
}

std::unique_ptr<RowSource> XlsRows(std::string_view, const std::string&) {
  NoWorkbooks("an Excel 97-2003 workbook (.xls)");
}

}  // namespace zentaprep
