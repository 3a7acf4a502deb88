#include "stats/summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/normality.h"

namespace stats {

Summary Summarize(std::span<const double> values) {
  Summary s;
  s.n = static_cast<int>(values.size());
  if (values.empty()) return s;
  if (!std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); }))
    return s;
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
  if (s.n < 3 || x.front() == x.back()) return s;
  s.skewness = m3 / n / (sd * sd * sd);
  s.kurtosis = m4 / n / (sd * sd * sd * sd) - 3;
  const TestResult ad = AndersonDarling(x, mean, sd);
  s.ad = ad.statistic;
  s.adP = ad.p;
  if (s.n <= 5000) {
    const TestResult sw = ShapiroWilk(x);
    s.sw = sw.statistic;
    s.swP = sw.p;
  }
  return s;
}

NoTest WhyNoTest(const Summary& summary) {
  if (summary.ad) return NoTest::kNone;
  if (summary.n < 3) return NoTest::kTooFew;
  return NoTest::kAllEqual;
}

}  // namespace stats
