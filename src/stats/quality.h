// What a quality engineer asks after normality: capability against the
// tolerance limits, the Smirnov-Grubbs test of the extremes, and the
// half-width of a 95 % band for "straight enough" on the paper.
#pragma once

#include <optional>
#include <span>

namespace stats {

// Either side may be missing (a one-sided limit); never both.
struct Limits {
  std::optional<double> lower, upper;
};

struct Capability {
  std::optional<double> cp;           // both limits
  std::optional<double> cpk;          // the nearer given side
  std::optional<double> outExpected;  // share outside under the fitted normal, 0 to 1
};
// With sd > 0; otherwise nothing can be computed.
Capability CapabilityOf(const Limits& limits, double mean, double sd);
// Values below the lower or above the upper limit.
int CountOutside(const Limits& limits, std::span<const double> values);

// G = |x - mean| / sd of one extreme, against n values.
struct Grubbs {
  double g = 0;
  double p = 0;  // one-sided: n P(T > t), T Student's with n - 2 degrees
};
Grubbs GrubbsTest(double g, int n);
// The critical G at level alpha (0.05, 0.01) for n values, from the t
// quantile at alpha / n with n - 2 degrees of freedom.
double GrubbsCritical(double alpha, int n);

// The Lilliefors (Kolmogorov-Smirnov with the mean and sd estimated)
// critical distance at 5 %, by Dallal and Wilkinson's approximation as R's
// nortest::lillie.test uses it, solved for the distance; from 5 values.
std::optional<double> LillieforsDistance(int n);

}  // namespace stats
