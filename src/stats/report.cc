/*
 * Turns a Summary into the report's text and replaces the file with it. ReportText appends the
 * rows in a fixed order through two helpers, one for optional reals and one for words, and
 * WriteReport builds the whole text before it touches the path.
 */
#include "stats/report.h"

#include <cstdio>
#include <optional>

#include "platform/files/replacefile.h"

namespace stats {
namespace {

// A missing value still gives its name and tab, so the rows stay the same in number and order. The
// longest %.17g result, such as a negative number with a three-digit exponent, has 24 characters
// and fits the buffer.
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

void Text(std::string& out, const char* name, const char* value) {
  out += name;
  out += '\t';
  out += value;
  out += '\n';
}

const char* VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::kNormal:
      return "normal";
    case Verdict::kNotNormal:
      return "not_normal";
    case Verdict::kNone:
      break;
  }
  return "";
}

}  // namespace

std::string ReportText(const Summary& s, bool band) {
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
  Text(out, "verdict", VerdictWord(VerdictOf(s)));
  Line(out, "grubbs_max", s.grubbsMax);
  Line(out, "grubbs_max_p", s.grubbsMaxP);
  Line(out, "grubbs_min", s.grubbsMin);
  Line(out, "grubbs_min_p", s.grubbsMinP);
  // Both band rows depend on this, so they are filled or empty together.
  const bool drawn = band && s.bandD;
  Text(out, "band", drawn ? "lilliefors" : "");
  Line(out, "band_d", drawn ? s.bandD : std::nullopt);
  Line(out, "lsl", s.limits.lower);
  Line(out, "usl", s.limits.upper);
  Line(out, "cp", s.cp);
  Line(out, "cpk", s.cpk);
  // A share of 0.0027 is written as 2700.
  Line(out, "out_expected_ppm",
       s.outExpected ? std::optional<double>(*s.outExpected * 1e6) : std::nullopt);
  // A count of zero is written as 0, distinct from the empty value without limits. The temporary
  // string lives until the call returns.
  Text(out, "out_observed", s.outObserved ? std::to_string(*s.outObserved).c_str() : "");
  return out;
}

bool WriteReport(const std::string& path, const Summary& summary, bool band, std::string& error) {
  const std::string text = ReportText(summary, band);
  return platform::ReplaceFile(path, text, error);
}

}  // namespace stats
