// Normality statistics on request, beside the eye's judgement of the paper:
// ZENTAVIO_STATS=on draws the fitted normal line on the paper, the fitted
// normal curve over the histogram, a 95 % band around the line
// (ZENTAVIO_BAND=off leaves it out), the Smirnov-Grubbs suspect ringed, and
// a block of numbers on the console; ZENTAVIO_LIMITS=LSL,USL draws the
// tolerance limits and adds the capability; ZENTAVIO_REPORT=FILE writes
// the numbers to FILE. Plain doubles in the default rounding, apart from
// the system's own arithmetic.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "stats/summary.h"

namespace stats {

struct Settings {
  bool overlay = false;               // ZENTAVIO_STATS=on
  bool band = true;                   // ZENTAVIO_BAND, with the overlay
  Limits limits;                      // ZENTAVIO_LIMITS, none when unset or not understood
  std::string reportPath;             // ZENTAVIO_REPORT, empty: no report
  std::vector<std::string> warnings;  // for settings that are not understood
};

struct StatsState {
  Settings settings;
  Summary summary;  // of the values last handed over
  bool blockShown = false;
  bool reportWritten = false;  // by this run
};
extern StatsState state;
void ResetStats();

// The settings of the environment; an empty variable counts as unset.
Settings ReadSettings();
// "LSL,USL", either side empty, not both; LSL below USL. False when not so.
bool ParseLimits(const std::string& text, Limits& limits);

// At the start of a run: a report left by an earlier run is not taken for
// this run's. A run that ends without writing one (a failed load, a run-
// time error, the usage text) removes a regular file there and says so.
void BeginRun();

// After the listing, before the first key wait: the report when asked for
// (whether or not the overlay is drawn), then the limits, then the overlay
// when asked for. Problems (a report that cannot be written, no free
// console rows) give one warning each on the standard error; the run goes on.
void AfterListing(std::span<const double> values);

}  // namespace stats
