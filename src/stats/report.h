// The statistics as a tab-separated file: one "name<TAB>value" a line, in
// the order n, mean, sd, min, max, skewness, kurtosis, ad, ad_p, sw, sw_p,
// verdict, grubbs_max, grubbs_max_p, grubbs_min, grubbs_min_p, band,
// band_d, lsl, usl, cp, cpk, out_expected_ppm, out_observed; a value that
// cannot be computed (or was not asked for) is left empty. Reals are written with 17
// significant digits (%.17g), so they read back as the same doubles.
#pragma once

#include <string>

#include "stats/summary.h"

namespace stats {

// `band`: the band is asked for (its rows stay empty otherwise).
std::string ReportText(const Summary& summary, bool band);

// Replaces `path` whole (platform::ReplaceFile); false with the reason.
bool WriteReport(const std::string& path, const Summary& summary, bool band, std::string& error);

}  // namespace stats
