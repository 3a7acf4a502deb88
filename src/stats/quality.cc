#include "stats/quality.h"

#include "stats/quiet.h"
// The Boost headers after it.
#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "stats/normal.h"

namespace stats {
namespace {

using StudentsT = boost::math::students_t_distribution<double, Quiet>;

}  // namespace

Capability CapabilityOf(const Limits& limits, double mean, double sd) {
  Capability c;
  if (!(sd > 0) || !std::isfinite(mean) || !std::isfinite(sd)) return c;
  if (limits.lower && limits.upper) c.cp = (*limits.upper - *limits.lower) / (6 * sd);
  std::optional<double> below, above;  // distances to the limits in sd
  if (limits.lower) below = (mean - *limits.lower) / sd;
  if (limits.upper) above = (*limits.upper - mean) / sd;
  if (below && above) {
    c.cpk = std::min(*below, *above) / 3;
  } else if (below || above) {
    c.cpk = (below ? *below : *above) / 3;
  } else {
    return c;
  }
  double out = 0;
  if (below) out += NormalCdf(-*below);
  if (above) out += NormalCdf(-*above);
  c.outExpected = out;
  return c;
}

int CountOutside(const Limits& limits, std::span<const double> values) {
  return static_cast<int>(std::count_if(values.begin(), values.end(), [&](double x) {
    return (limits.lower && x < *limits.lower) || (limits.upper && x > *limits.upper);
  }));
}

Grubbs GrubbsTest(double g, int n) {
  Grubbs r;
  r.g = g;
  // G reaches (n - 1)/sqrt(n) at most, when all other values are equal:
  // there the test rejects at every level.
  const double denominator = (n - 1.0) * (n - 1.0) - n * g * g;
  if (!(denominator > 0)) {
    r.p = 0;
    return r;
  }
  const double t = std::sqrt(n * (n - 2.0) * g * g / denominator);
  const StudentsT dist(n - 2.0);
  r.p = std::min(1.0, n * boost::math::cdf(boost::math::complement(dist, t)));
  return r;
}

double GrubbsCritical(double alpha, int n) {
  const StudentsT dist(n - 2.0);
  const double t = boost::math::quantile(boost::math::complement(dist, alpha / n));
  return (n - 1.0) / std::sqrt(static_cast<double>(n)) * std::sqrt(t * t / (n - 2.0 + t * t));
}

std::optional<double> LillieforsDistance(int n) {
  if (n < 5) return std::nullopt;
  // log p = -a K² + b K + c for the distance K (scaled by (n/100)^0.49 above
  // 100 values, with n taken as 100): the root of log p = log 0.05.
  const double nd = std::min(n, 100);
  const double a = 7.01256 * (nd + 2.78019);
  const double b = 2.99587 * std::sqrt(nd + 2.78019);
  const double c = -0.122119 + 0.974598 / std::sqrt(nd) + 1.67997 / nd - std::log(0.05);
  const double kd = (b + std::sqrt(b * b + 4 * a * c)) / (2 * a);
  return n <= 100 ? kd : kd / std::pow(n / 100.0, 0.49);
}

}  // namespace stats
