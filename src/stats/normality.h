// The two normality tests, on values sorted ascending, with at least three
// values and not all equal (the caller sees to both).
#pragma once

#include <span>

namespace stats {

struct TestResult {
  double statistic = 0;
  double p = 0;
};

// Anderson-Darling A² against the normal distribution with the sample's mean
// and sd (n - 1); the p-value by D'Agostino and Stephens (1986) from the
// adjusted A² (1 + 0.75/n + 2.25/n²). The statistic is the unadjusted A², as
// R's nortest::ad.test reports it.
TestResult AndersonDarling(std::span<const double> sorted, double mean, double sd);

// Shapiro-Wilk W and its p-value by Royston's algorithm AS R94 (1995), as
// R's shapiro.test; 3 to 5000 values.
TestResult ShapiroWilk(std::span<const double> sorted);

}  // namespace stats
