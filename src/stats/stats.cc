/*
 * Runs the statistics of one program run, from the environment's settings to the report, the
 * drawings and the console block. BeginRun comes first and arms an exit hook; AfterListing later
 * reads the settings, summarises the values and hands the Summary to the report, the overlay and
 * the block. They share the global state: its report path and reportWritten flag tell the hook
 * whether an earlier run's file still has to go.
 */
#include "stats/stats.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "probpaper/probpaper.h"
#include "stats/block.h"
#include "stats/overlay.h"
#include "stats/report.h"

namespace stats {

StatsState state;

// This clears the report path too, so an exit hook that is already registered then finds nothing
// to do.
void ResetStats() {
  state = StatsState{};
}

namespace {

void Warn(const std::string& what) {
  platform::Warn(what);
}

// The number must take up the whole text: "1.5mm" stops at the m and is refused. strtod also reads
// "inf" and "nan", and turns an overflow into infinity; the finite test refuses these.
bool Number(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// Removes a regular file at the report's path (never a device, a FIFO or a
// link's target); true when one was removed.
bool RemoveStaleReport(const std::string& path, std::string& error) {
  std::error_code code;
  // symlink_status looks at the link itself and not its target. When nothing is at the path, the
  // result is false with an empty error, which the exit hook takes as nothing to report.
  if (std::filesystem::symlink_status(path, code).type() != std::filesystem::file_type::regular)
    return false;
  if (!std::filesystem::remove(path, code)) {
    error = code.message();
    return false;
  }
  return true;
}

void EndWithoutReport() {
  const std::string& path = state.settings.reportPath;
  // The flag is also set after a failed write that was already warned about, so the hook does not
  // speak twice.
  if (state.reportWritten || path.empty()) return;
  std::string error;
  if (RemoveStaleReport(path, error)) {
    Warn("the statistics report " + path + " was removed: this run ended before its statistics");
  } else if (!error.empty()) {
    Warn("the statistics report " + path +
         " is an earlier run's and could not be removed: " + error);
  }
}

}  // namespace

bool ParseLimits(const std::string& text, Limits& result) {
  // Cleared first and assigned only at the end, so a refused text leaves no limits at all, not
  // half a pair.
  result = {};
  Limits limits;
  const std::size_t comma = text.find(',');
  // Exactly one comma is required. "9.5," gives a lower limit alone, while "," and "5,5" are
  // refused further down.
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
  const std::string lower = text.substr(0, comma), upper = text.substr(comma + 1);
  double value = 0;
  if (!lower.empty()) {
    if (!Number(lower, value)) return false;
    limits.lower = value;
  }
  if (!upper.empty()) {
    if (!Number(upper, value)) return false;
    limits.upper = value;
  }
  if (!limits.lower && !limits.upper) return false;
  if (limits.lower && limits.upper && !(*limits.lower < *limits.upper)) return false;
  result = limits;
  return true;
}

Settings ReadSettings() {
  Settings settings;
  const char* overlay = std::getenv("ZENTAVIO_STATS");
  if (overlay && *overlay) {
    if (std::strcmp(overlay, "on") == 0) {
      settings.overlay = true;
    } else {
      settings.warnings.push_back(std::string("ZENTAVIO_STATS=") + overlay +
                                  " is not understood (only \"on\" is): drawing without "
                                  "statistics");
    }
  }
  const char* band = std::getenv("ZENTAVIO_BAND");
  if (band && *band) {
    if (std::strcmp(band, "off") == 0) {
      settings.band = false;
    } else if (std::strcmp(band, "on") != 0) {
      settings.warnings.push_back(std::string("ZENTAVIO_BAND=") + band +
                                  " is not understood (\"on\" or \"off\"): the band is drawn");
    }
  }
  const char* limits = std::getenv("ZENTAVIO_LIMITS");
  if (limits && *limits && !ParseLimits(limits, settings.limits)) {
    settings.warnings.push_back(std::string("ZENTAVIO_LIMITS=") + limits +
                                " is not understood (LSL,USL: numbers, either may be empty, "
                                "LSL below USL): drawing without limits");
  }
  const char* report = std::getenv("ZENTAVIO_REPORT");
  if (report) settings.reportPath = report;
  return settings;
}

void BeginRun() {
  // The path is read here ahead of the other settings, because the exit hook needs it if the run
  // ends before AfterListing.
  state.settings.reportPath.clear();
  state.reportWritten = false;
  const char* report = std::getenv("ZENTAVIO_REPORT");
  if (!report || !*report) return;
  state.settings.reportPath = report;
  platform::AddExitHook(EndWithoutReport);
}

void AfterListing(std::span<const double> values) {
  // Replaces the settings as a whole, including the path BeginRun stored; the reference below
  // therefore shows the fresh ones.
  state.settings = ReadSettings();
  const Settings& settings = state.settings;
  for (const std::string& warning : settings.warnings) Warn(warning);
  const bool limits = settings.limits.lower || settings.limits.upper;
  // Limits alone are enough to go on: they are drawn even without the overlay or a report.
  if (!settings.overlay && settings.reportPath.empty() && !limits) return;
  state.summary = Summarize(values, settings.limits);
  const Summary& s = state.summary;

  if (!settings.reportPath.empty()) {
    std::string error;
    if (WriteReport(settings.reportPath, s, settings.band, error)) {
      state.reportWritten = true;
    } else {
      std::string removal;
      // After a failed write an earlier report may still be there and could pass for this run's,
      // so it is removed at once.
      const char* what = RemoveStaleReport(settings.reportPath, removal)
                             ? " (the earlier run's there is removed)"
                             : "";
      state.reportWritten = true;  // said here, not again at the end
      Warn("cannot write the statistics report " + settings.reportPath + ": " + error + what);
    }
  }
  // Mean and sd are missing for too few or non-finite values. An sd of zero gets through, and the
  // point builders then return nothing.
  if (settings.overlay && s.mean && s.sd) {
    DrawFittedLine(*s.mean, *s.sd);
    DrawFittedCurve(s.n, *s.mean, *s.sd);
    if (settings.band && s.bandD) DrawBand(*s.mean, *s.sd, *s.bandD);
  }
  // Drawn after the curves and the band, so that the label's pixel check sees them and keeps off
  // them.
  if (settings.limits.lower) DrawLimit(*settings.limits.lower, "LSL");
  if (settings.limits.upper) DrawLimit(*settings.limits.upper, "USL");
  if (!settings.overlay) return;
  if (const std::optional<Suspect> suspect = SuspectOf(s)) {
    // Takes the paper's values as ascending, with the smallest at 0 and the largest at n - 1.
    const int index = suspect->largest ? s.n - 1 : 0;
    RingValue(suspect->value, probpaper::paper.values[index].p.ToDouble());
  }
  std::string problem;
  state.blockShown = WriteBlock(s, problem);
  // The hint about the report is added only when none was asked for.
  if (!problem.empty())
    Warn(problem + (settings.reportPath.empty() ? " (ZENTAVIO_REPORT=FILE writes them)" : ""));
  if (const std::optional<Suspect> suspect = SuspectOf(s))
    MarkListing(s.n, suspect->largest ? s.n - 1 : 0);
}

}  // namespace stats
