// Normality statistics on request, beside the eye's judgement of the paper:
// ZENTAVIO_STATS=on draws the fitted normal line on the paper, the fitted
// normal curve over the histogram and a block of numbers on the console;
// ZENTAVIO_REPORT=FILE writes the numbers to FILE. Plain doubles in the
// default rounding, apart from the system's own arithmetic.
#pragma once

#include <span>
#include <string>

#include "stats/summary.h"

namespace stats {

struct Settings {
  bool overlay = false;    // ZENTAVIO_STATS=on
  std::string reportPath;  // ZENTAVIO_REPORT, empty: no report
  std::string warning;     // for a ZENTAVIO_STATS that is not understood
};

struct StatsState {
  Settings settings;
  Summary summary;  // of the values last handed over
  bool blockShown = false;
};
extern StatsState state;
void ResetStats();

// The settings of the environment; an empty variable counts as unset.
Settings ReadSettings();

// After the listing, before the first key wait: the report when asked for
// (whether or not the overlay is drawn), then the overlay when asked for.
// Problems (a report that cannot be written, no free console rows) give one
// warning each on the standard error; the run goes on.
void AfterListing(std::span<const double> values);

}  // namespace stats
