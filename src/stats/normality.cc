#include "stats/normality.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/normal.h"

namespace stats {
namespace {

// c[0] + c[1] x + c[2] x² + ... (AS 181.2's poly).
template <std::size_t N>
double Poly(const double (&c)[N], double x) {
  double sum = 0;
  for (std::size_t i = N; i-- > 1;) sum = (sum + c[i]) * x;
  return c[0] + sum;
}

double AndersonDarlingP(double aa) {
  if (aa < 0.2) return 1 - std::exp(-13.436 + 101.14 * aa - 223.73 * aa * aa);
  if (aa < 0.34) return 1 - std::exp(-8.318 + 42.796 * aa - 59.938 * aa * aa);
  if (aa < 0.6) return std::exp(0.9177 - 4.279 * aa - 1.38 * aa * aa);
  if (aa < 10) return std::exp(1.2937 - 5.709 * aa + 0.0186 * aa * aa);
  return 3.7e-24;
}

// The coefficients a[1 ... n/2] of AS R94 (a[0] unused), from Royston's
// approximation to the normal scores' weights.
std::vector<double> ShapiroWilkWeights(int n) {
  const int half = n / 2;
  std::vector<double> a(half + 1, 0.0);
  if (n == 3) {
    a[1] = std::sqrt(0.5);
    return a;
  }
  static constexpr double c1[] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
  static constexpr double c2[] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
  const double an25 = n + 0.25;
  double summ2 = 0;
  for (int i = 1; i <= half; ++i) {
    a[i] = NormalQuantile((i - 0.375) / an25);  // below 0: m_i of the lower half
    summ2 += a[i] * a[i];
  }
  summ2 *= 2;
  const double ssumm2 = std::sqrt(summ2);
  const double rsn = 1 / std::sqrt(static_cast<double>(n));
  const double a1 = Poly(c1, rsn) - a[1] / ssumm2;
  int first;
  double fac;
  if (n > 5) {
    first = 3;
    const double a2 = -a[2] / ssumm2 + Poly(c2, rsn);
    fac = std::sqrt((summ2 - 2 * (a[1] * a[1]) - 2 * (a[2] * a[2])) /
                    (1 - 2 * (a1 * a1) - 2 * (a2 * a2)));
    a[2] = a2;
  } else {
    first = 2;
    fac = std::sqrt((summ2 - 2 * (a[1] * a[1])) / (1 - 2 * (a1 * a1)));
  }
  a[1] = a1;
  for (int i = first; i <= half; ++i) a[i] /= -fac;
  return a;
}

}  // namespace

TestResult AndersonDarling(std::span<const double> sorted, double mean, double sd) {
  const int n = static_cast<int>(sorted.size());
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double lower = LogNormalCdf((sorted[i] - mean) / sd);
    const double upper = LogNormalCdf(-(sorted[n - 1 - i] - mean) / sd);
    sum += (2.0 * (i + 1) - 1) * (lower + upper);
  }
  const double a = -n - sum / n;
  const double aa = (1 + 0.75 / n + 2.25 / (static_cast<double>(n) * n)) * a;
  return {a, AndersonDarlingP(aa)};
}

TestResult ShapiroWilk(std::span<const double> sorted) {
  const int n = static_cast<int>(sorted.size());
  const std::vector<double> a = ShapiroWilkWeights(n);
  const double range = sorted[n - 1] - sorted[0];
  // The weight of position i (0-based): -a[.] in the lower half, +a[.] in the
  // upper, 0 for the middle of an odd n.
  auto weight = [&](int i) {
    const int j = n - 1 - i;
    if (i == j) return 0.0;
    return i < j ? -a[i + 1] : a[j + 1];
  };
  // W as the squared correlation of the data and the weights, on the data
  // scaled by the range; 1 - W kept apart so W near 1 keeps its digits.
  double sa = 0, sx = 0;
  for (int i = 0; i < n; ++i) {
    sa += weight(i);
    sx += sorted[i] / range;
  }
  sa /= n;
  sx /= n;
  double ssa = 0, ssx = 0, sax = 0;
  for (int i = 0; i < n; ++i) {
    const double asa = weight(i) - sa;
    const double xsx = sorted[i] / range - sx;
    ssa += asa * asa;
    ssx += xsx * xsx;
    sax += asa * xsx;
  }
  const double ssassx = std::sqrt(ssa * ssx);
  const double w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
  const double w = 1 - w1;

  if (n == 3) {
    // Exact: 6/pi (asin(sqrt(W)) - pi/3).
    constexpr double pi6 = 1.90985931710274, stqr = 1.04719755119660;
    return {w, std::max(0.0, pi6 * (std::asin(std::sqrt(w)) - stqr))};
  }
  static constexpr double g[] = {-2.273, 0.459};
  static constexpr double c3[] = {0.544, -0.39978, 0.025054, -6.714e-4};
  static constexpr double c4[] = {1.3822, -0.77857, 0.062767, -0.0020322};
  static constexpr double c5[] = {-1.5861, -0.31082, -0.083751, 0.0038915};
  static constexpr double c6[] = {-0.4803, -0.082676, 0.0030302};
  double y = std::log(w1);
  double m, s;
  if (n <= 11) {
    const double gamma = Poly(g, n);
    if (y >= gamma) return {w, 1e-99};  // far out in the tail
    y = -std::log(gamma - y);
    m = Poly(c3, n);
    s = std::exp(Poly(c4, n));
  } else {
    const double logN = std::log(static_cast<double>(n));
    m = Poly(c5, logN);
    s = std::exp(Poly(c6, logN));
  }
  return {w, NormalCdf((m - y) / s)};  // the upper tail
}

}  // namespace stats
