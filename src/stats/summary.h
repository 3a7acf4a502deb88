// The numbers of a set of values: size, location, spread, shape and the two
// normality tests. Computed in plain doubles in the default rounding.
#pragma once

#include <optional>
#include <span>

#include "stats/quality.h"

namespace stats {

struct Summary {
  int n = 0;
  std::optional<double> mean, sd, min, max;  // sd with n - 1
  // m3 / sd³ and m4 / sd⁴ - 3, m_k the k-th central moment (divided by n):
  // the default (type 3) of R's e1071 and psych packages.
  std::optional<double> skewness, kurtosis;
  std::optional<double> ad, adP, sw, swP;  // Anderson-Darling, Shapiro-Wilk
  // Smirnov-Grubbs G of the largest and the smallest value, from 3 values
  // not all equal.
  std::optional<double> grubbsMax, grubbsMaxP, grubbsMin, grubbsMinP;
  // The band's half-width in probability (Lilliefors, 5 %), from 5 values.
  std::optional<double> bandD;
  // With limits: as given, then the capability from 2 values with a spread,
  // and the count outside from one value.
  Limits limits;
  std::optional<double> cp, cpk, outExpected;
  std::optional<int> outObserved;
};

// The tests' answer at 5 %: no test rejects, or one does; none without tests.
enum class Verdict { kNone, kNormal, kNotNormal };
constexpr double kAlpha = 0.05;
Verdict VerdictOf(const Summary& summary);

// Why a Summary has no tests.
enum class NoTest { kNone, kTooFew, kAllEqual };

// mean, min and max from one value, sd from two; shape and tests from three
// values not all equal. Values that are not finite give n alone.
Summary Summarize(std::span<const double> values, const Limits& limits = {});
NoTest WhyNoTest(const Summary& summary);

// The extreme that the Smirnov-Grubbs test finds at 5 % (the more extreme
// of the two when both do), if any.
struct Suspect {
  bool largest = false;
  double value = 0, p = 0;
};
std::optional<Suspect> SuspectOf(const Summary& summary);

}  // namespace stats
