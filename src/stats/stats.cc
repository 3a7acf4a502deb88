#include "stats/stats.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "stats/block.h"
#include "stats/overlay.h"
#include "stats/report.h"

namespace stats {

StatsState state;

void ResetStats() {
  state = StatsState{};
}

namespace {

void Warn(const std::string& what) {
  platform::ErrWrite(std::string(platform::ProgramName()) + ": warning: " + what + "\n");
}

}  // namespace

Settings ReadSettings() {
  Settings settings;
  const char* overlay = std::getenv("ZENTAVIO_STATS");
  if (overlay && *overlay) {
    if (std::strcmp(overlay, "on") == 0) {
      settings.overlay = true;
    } else {
      settings.warning = std::string("ZENTAVIO_STATS=") + overlay +
                         " is not understood (only \"on\" is): drawing without statistics";
    }
  }
  const char* report = std::getenv("ZENTAVIO_REPORT");
  if (report) settings.reportPath = report;
  return settings;
}

void AfterListing(std::span<const double> values) {
  state.settings = ReadSettings();
  const Settings& settings = state.settings;
  if (!settings.warning.empty()) Warn(settings.warning);
  if (!settings.overlay && settings.reportPath.empty()) return;
  state.summary = Summarize(values);
  const Summary& s = state.summary;

  if (!settings.reportPath.empty()) {
    std::string error;
    if (!WriteReport(settings.reportPath, s, error))
      Warn("cannot write the statistics report " + settings.reportPath + ": " + error);
  }
  if (!settings.overlay) return;
  if (s.mean && s.sd) {
    DrawFittedLine(*s.mean, *s.sd);
    DrawFittedCurve(s.n, *s.mean, *s.sd);
  }
  state.blockShown = WriteBlock(s);
  if (!state.blockShown) {
    Warn("no free console rows under the listing for the statistics" +
         std::string(settings.reportPath.empty() ? " (ZENTAVIO_REPORT=FILE writes them)" : ""));
  }
}

}  // namespace stats
