// The statistics as a tab-separated file: one "name<TAB>value" a line, in
// the order n, mean, sd, min, max, skewness, kurtosis, ad, ad_p, sw, sw_p;
// a value that cannot be computed is left empty. Reals are written with 17
// significant digits (%.17g), so they read back as the same doubles.
#pragma once

#include <string>

#include "stats/summary.h"

namespace stats {

std::string ReportText(const Summary& summary);

// Replaces `path` whole (platform::ReplaceFile); false with the reason.
bool WriteReport(const std::string& path, const Summary& summary, std::string& error);

}  // namespace stats
