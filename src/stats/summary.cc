/*
 * Computes a Summary in stages and returns as soon as the values allow no more, so an empty field
 * means that its stage was not reached or gave no result. VerdictOf, SuspectOf and WhyNoTest read
 * only those fields and compute no statistics anew.
 */
#include "stats/summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/normality.h"

namespace stats {

Summary Summarize(std::span<const double> values, const Limits& limits) {
  Summary s;
  s.n = static_cast<int>(values.size());
  s.limits = limits;
  if (values.empty()) return s;
  if (!std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); }))
    return s;
  if (limits.lower || limits.upper) s.outObserved = CountOutside(limits, values);
  std::vector<double> x(values.begin(), values.end());
  std::sort(x.begin(), x.end());
  const double n = s.n;

  // Two passes: the mean, then its correction by the mean deviation.
  double sum = 0;
  for (double v : x) sum += v;
  double mean = sum / n;
  double deviation = 0;
  for (double v : x) deviation += v - mean;
  mean += deviation / n;
  // Equal values must give exactly their own value as the mean, so that every deviation, and with
  // it the sd, is exactly zero.
  if (x.front() == x.back()) mean = x.front();
  s.mean = mean;
  s.min = x.front();
  s.max = x.back();
  if (s.n < 2) return s;

  double m2 = 0, m3 = 0, m4 = 0;
  for (double v : x) {
    const double d = v - mean, d2 = d * d;
    m2 += d2;
    m3 += d2 * d;
    m4 += d2 * d2;
  }
  const double sd = std::sqrt(m2 / (n - 1));
  s.sd = sd;
  if (limits.lower || limits.upper) {
    const Capability c = CapabilityOf(limits, mean, sd);
    s.cp = c.cp;
    s.cpk = c.cpk;
    s.outExpected = c.outExpected;
  }
  // Past this point the sd is a divisor, and the normality tests need three values that are not
  // all equal.
  if (s.n < 3 || x.front() == x.back()) return s;
  const Grubbs high = GrubbsTest((x.back() - mean) / sd, s.n);
  const Grubbs low = GrubbsTest((mean - x.front()) / sd, s.n);
  s.grubbsMax = high.g;
  s.grubbsMaxP = high.p;
  s.grubbsMin = low.g;
  s.grubbsMinP = low.p;
  s.bandD = LillieforsDistance(s.n);
  // For 1, 2 and 6 the mean is 3, m3 is 18 and sd is √7, so the skewness is 6 / 18.52, about
  // 0.324.
  s.skewness = m3 / n / (sd * sd * sd);
  s.kurtosis = m4 / n / (sd * sd * sd * sd) - 3;
  const TestResult ad = AndersonDarling(x, mean, sd);
  s.ad = ad.statistic;
  s.adP = ad.p;
  // Above the range of ShapiroWilk its fields stay empty, and VerdictOf rests on Anderson-Darling
  // alone.
  if (s.n <= 5000) {
    const TestResult sw = ShapiroWilk(x);
    s.sw = sw.statistic;
    s.swP = sw.p;
  }
  return s;
}

Verdict VerdictOf(const Summary& s) {
  if (!s.adP) return Verdict::kNone;
  if (*s.adP < kAlpha || (s.swP && *s.swP < kAlpha)) return Verdict::kNotNormal;
  return Verdict::kNormal;
}

std::optional<Suspect> SuspectOf(const Summary& s) {
  if (!s.grubbsMaxP || !s.grubbsMinP) return std::nullopt;
  // On a tie the largest value is taken.
  const bool largest = *s.grubbsMax >= *s.grubbsMin;
  const double p = largest ? *s.grubbsMaxP : *s.grubbsMinP;
  if (!(p < kAlpha)) return std::nullopt;
  return Suspect{largest, largest ? *s.max : *s.min, p};
}

NoTest WhyNoTest(const Summary& summary) {
  if (summary.ad) return NoTest::kNone;
  if (summary.n < 3) return NoTest::kTooFew;
  return NoTest::kAllEqual;
}

}  // namespace stats
