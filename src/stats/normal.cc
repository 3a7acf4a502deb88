#include "stats/normal.h"

#include "stats/quiet.h"
// The Boost headers after it.
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <numbers>

namespace stats {
namespace {

const boost::math::normal_distribution<double, Quiet> kStandard(0.0, 1.0);

}  // namespace

double NormalCdf(double z) {
  return boost::math::cdf(kStandard, z);
}

double NormalQuantile(double p) {
  return boost::math::quantile(kStandard, p);
}

double NormalPdf(double z) {
  return boost::math::pdf(kStandard, z);
}

double LogNormalCdf(double z) {
  if (z > 0) return std::log1p(-boost::math::cdf(boost::math::complement(kStandard, z)));
  if (z > -35) return std::log(NormalCdf(z));
  // Mills' ratio: Φ(z) = φ(z)/|z| · (1 - 1/z² + 3/z⁴ - 15/z⁶ ...), where Φ
  // itself would soon be below the smallest double.
  const double u = 1 / (z * z);
  const double series = 1 - u * (1 - 3 * u * (1 - 5 * u * (1 - 7 * u)));
  return -0.5 * z * z - std::log(-z) - 0.5 * std::log(2 * std::numbers::pi) + std::log(series);
}

}  // namespace stats
