// ZENTAVIO_PRINTER=FILE.pdf: the run's printer bytes as the pages they fill,
// on the paper ZENTAVIO_PAPER names (a4, the default, or letter).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentavio {

std::string PrinterPdf(std::string_view bytes, std::vector<std::string>& warnings);

}  // namespace zentavio
