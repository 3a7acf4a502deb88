#include "stats/report.h"

#include <cstdio>
#include <optional>

#include "platform/files/replacefile.h"

namespace stats {
namespace {

void Line(std::string& out, const char* name, const std::optional<double>& value) {
  out += name;
  out += '\t';
  if (value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", *value);
    out += digits;
  }
  out += '\n';
}

}  // namespace

std::string ReportText(const Summary& s) {
  std::string out = "n\t" + std::to_string(s.n) + "\n";
  Line(out, "mean", s.mean);
  Line(out, "sd", s.sd);
  Line(out, "min", s.min);
  Line(out, "max", s.max);
  Line(out, "skewness", s.skewness);
  Line(out, "kurtosis", s.kurtosis);
  Line(out, "ad", s.ad);
  Line(out, "ad_p", s.adP);
  Line(out, "sw", s.sw);
  Line(out, "sw_p", s.swP);
  return out;
}

bool WriteReport(const std::string& path, const Summary& summary, std::string& error) {
  const std::string text = ReportText(summary);
  return platform::ReplaceFile(path, text, error);
}

}  // namespace stats
