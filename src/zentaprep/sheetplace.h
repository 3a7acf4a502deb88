// How a message names a worksheet's cell: Sheet1!B7, 'My data'!C12.
#pragma once

#include <string>

namespace zentaprep {

std::string ColumnLetters(int column);  // 1: A, 27: AA
// Column 0: the whole row, Sheet1!7:7.
std::string CellPlace(const std::string& sheet, int line, int column);

}  // namespace zentaprep
