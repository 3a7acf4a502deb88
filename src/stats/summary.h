// The numbers of a set of values: size, location, spread, shape and the two
// normality tests. Computed in plain doubles in the default rounding.
#pragma once

#include <optional>
#include <span>

namespace stats {

struct Summary {
  int n = 0;
  std::optional<double> mean, sd, min, max;  // sd with n - 1
  // m3 / sd³ and m4 / sd⁴ - 3, m_k the k-th central moment (divided by n):
  // the default (type 3) of R's e1071 and psych packages.
  std::optional<double> skewness, kurtosis;
  std::optional<double> ad, adP, sw, swP;  // Anderson-Darling, Shapiro-Wilk
};

// Why a Summary has no tests.
enum class NoTest { kNone, kTooFew, kAllEqual };

// mean, min and max from one value, sd from two; shape and tests from three
// values not all equal. Values that are not finite give n alone.
Summary Summarize(std::span<const double> values);
NoTest WhyNoTest(const Summary& summary);

}  // namespace stats
