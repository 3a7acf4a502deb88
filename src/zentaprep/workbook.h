// Excel workbooks as rows: .xlsx through libzip and expat, .xls through
// FreeXL. Builds without those libraries (the page's WebAssembly, the
// Windows build) read text files only, and say so.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zentaprep/table.h"

namespace zentaprep {

enum class InputKind { kText, kXlsx, kXls };

// The sheet `wanted` names (exactly, else without regard to case) or
// numbers from 1, among the workbook's; throws InputError listing them.
std::size_t ChooseSheet(const std::vector<std::string>& names, const std::string& wanted);

// By the first bytes: a zip archive, an OLE2 compound file, or text.
InputKind KindOfInput(std::string_view head);

// The rows of one worksheet: `sheet` names it or gives its number from 1,
// empty for the first. Number cells come as numbers, formula cells as
// their saved values, strings as texts. `bytes` must outlive the rows.
// Throws InputError.
std::unique_ptr<RowSource> XlsxRows(std::string_view bytes, const std::string& sheet);
std::unique_ptr<RowSource> XlsxFileRows(const std::string& path, const std::string& sheet);
std::unique_ptr<RowSource> XlsFileRows(const std::string& path, const std::string& sheet);
// FreeXL reads files only: the bytes go to a temporary file, removed at once.
std::unique_ptr<RowSource> XlsRows(std::string_view bytes, const std::string& sheet);

}  // namespace zentaprep
