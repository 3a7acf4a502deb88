// What the statistics give where the tests cannot run, and the normal
// distribution's log in its far tails.
#include "stats/summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stats/normal.h"
#include "stats/normality.h"

namespace {

using stats::NoTest;
using stats::Summarize;

TEST(Summary, FewOrEqualValuesGiveNoTest) {
  struct Case {
    std::vector<double> values;
    bool mean, sd, shape;
    NoTest why;
  };
  const Case cases[] = {
      {{}, false, false, false, NoTest::kTooFew},
      {{42}, true, false, false, NoTest::kTooFew},
      {{42, 50}, true, true, false, NoTest::kTooFew},
      {{7, 7, 7}, true, true, false, NoTest::kAllEqual},
      {{0.1, 0.1, 0.1, 0.1, 0.1}, true, true, false, NoTest::kAllEqual},
      {{1, 1, 2}, true, true, true, NoTest::kNone},
  };
  for (const Case& c : cases) {
    const stats::Summary s = Summarize(c.values);
    SCOPED_TRACE(testing::PrintToString(c.values));
    EXPECT_EQ(s.n, static_cast<int>(c.values.size()));
    EXPECT_EQ(s.mean.has_value(), c.mean);
    EXPECT_EQ(s.min.has_value(), c.mean);
    EXPECT_EQ(s.sd.has_value(), c.sd);
    EXPECT_EQ(s.skewness.has_value(), c.shape);
    EXPECT_EQ(s.ad.has_value(), c.shape);
    EXPECT_EQ(s.sw.has_value(), c.shape);
    EXPECT_EQ(stats::WhyNoTest(s), c.why);
  }
}

TEST(Summary, EqualValuesHaveTheirValueAsMeanAndNoSpread) {
  const stats::Summary s = Summarize(std::vector<double>{0.1, 0.1, 0.1});
  EXPECT_EQ(*s.mean, 0.1);
  EXPECT_EQ(*s.sd, 0.0);
}

TEST(Summary, ValuesNotFiniteGiveTheCountAlone) {
  const double inf = std::numeric_limits<double>::infinity();
  const stats::Summary s = Summarize(std::vector<double>{1, 2, inf, 4});
  EXPECT_EQ(s.n, 4);
  EXPECT_FALSE(s.mean.has_value());
  EXPECT_FALSE(s.ad.has_value());
}

TEST(Summary, RunsInTheSystemsEnvironmentWithoutATrap) {
  // Test bodies run as the program does, rounding toward zero with traps:
  // the statistics bring their own environment (a trap would end the test
  // program here).
  std::vector<double> values(60, 10.0);
  values[0] = 1e-30;  // far tails: underflow on the way
  values[59] = 1e30;
  const stats::Summary s = Summarize(values);
  ASSERT_TRUE(s.ad.has_value());
  EXPECT_TRUE(std::isfinite(*s.ad));
  EXPECT_GE(*s.swP, 0.0);
}

TEST(Summary, ShapiroWilkOfThreeIsExact) {
  // R: shapiro.test(c(1, 2, 4)): W = 0.964285714285714, p = 0.63688684502896.
  const std::vector<double> x = {1, 2, 4};
  const stats::TestResult r = stats::ShapiroWilk(x);
  EXPECT_NEAR(r.statistic, 0.964285714285714, 1e-14);
  EXPECT_NEAR(r.p, 0.63688684502896, 1e-13);
}

TEST(Normal, LogCdfFollowsRIntoTheTails) {
  // R: pnorm(z, log.p = TRUE).
  struct Case {
    double z, logCdf;
  };
  const Case cases[] = {
      {-40, -8.0460844201375380e+02},
      {-35.5, -6.3461426315508834e+02},
      {-34.9, -6.1347724469537138e+02},
      {-10, -5.3231285150512470e+01},
      {0, -6.9314718055994529e-01},
      {3, -1.3508099647481938e-03},
      {40, 0.0},
  };
  for (const Case& c : cases) {
    const double ours = stats::LogNormalCdf(c.z);
    EXPECT_NEAR(ours, c.logCdf, 1e-13 * std::fabs(c.logCdf)) << c.z;
  }
}

}  // namespace
