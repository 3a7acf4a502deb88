// The scales zentaprep chooses: every value inside, labels a character
// apart on all three axes, classes and counts that fit.
#include "zentaprep/scales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "zentaprep/labels.h"

namespace {

using zentaprep::Scales;
using zentaprep::Text;
using zentaprep::Value;

// Deterministic values near normal: sums of uniform draws.
std::vector<double> Normalish(int n, double mean, double spread, double quantum) {
  // A fixed seed, so every run and platform sees the same values and a failure can be repeated.
  std::uint32_t x = 12345;
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    double s = 0;
    for (int j = 0; j < 12; ++j) {
      // The unsigned product wraps at 2^32, which is the generator's modulus.
      x = x * 1664525u + 1013904223u;
      // Takes the upper 24 bits, the better ones of such a generator, and divides by 2^24, giving
      // a draw from 0 up to but not including 1.
      s += (x >> 8) / 16777216.0;
    }
    // Twelve draws sum to 6 on average with a variance of 12 × 1/12 = 1, so s - 6 is close to a
    // standard normal value. It is rounded to the quantum, as measured data would be, and cut at
    // zero because negative values are not allowed.
    v.push_back(std::max(0.0, std::round((mean + (s - 6) * spread) / quantum) * quantum));
  }
  return v;
}

// Checks one data set against all the rules for the scales. A failed ASSERT leaves only this
// function, so the caller goes on to the next set; the trace tells which one failed.
void ExpectReadable(const std::vector<double>& values, const std::string& name) {
  SCOPED_TRACE(name);
  const auto s = zentaprep::ChooseScales(values);
  ASSERT_TRUE(s);
  const double lo = *std::min_element(values.begin(), values.end());
  const double hi = *std::max_element(values.begin(), values.end());
  EXPECT_LE(Value(s->histogram.lo), lo);
  // Strict, unlike the paper's upper end below, which may equal the largest value.
  EXPECT_GT(Value(s->histogram.hi), hi) << "a value at hmax is in no class";
  EXPECT_LE(Value(s->paper.lo), lo);
  EXPECT_GE(Value(s->paper.hi), hi);

  const auto histogram = zentaprep::AxisLabels(s->histogram, 170, 340);
  const auto paper = zentaprep::AxisLabels(s->paper, 390, 610);
  ASSERT_TRUE(histogram && paper);
  EXPECT_GE(histogram->front().first, zentaprep::kConsoleTextRight) << "into the console's columns";
  // The two axes' labels stand side by side in one row, histogram first. Joining them checks the
  // gap between the last histogram label and the first paper label as well.
  std::vector<zentaprep::LabelPlace> row = *histogram;
  row.insert(row.end(), paper->begin(), paper->end());
  for (std::size_t i = 1; i < row.size(); ++i) {
    // first and last are both inclusive, so the free pixels between two labels are the difference
    // less one: 212 and 221 leave 8.
    EXPECT_GE(row[i].first - row[i - 1].last - 1, zentaprep::kLabelGap)
        << row[i - 1].text << " and " << row[i].text;
  }
  EXPECT_GE(row.front().first, 0);
  EXPECT_LT(row.back().last, 640);
  EXPECT_GE(histogram->size(), 2u);
  EXPECT_GE(paper->size(), 2u);

  const double classes = (Value(s->histogram.hi) - Value(s->histogram.lo)) / Value(s->classWidth);
  // The small subtraction keeps a quotient such as 10.0000000001, whole but for rounding, from
  // counting as 11 classes.
  EXPECT_LE(std::ceil(classes - 1e-9), zentaprep::kMostClasses);
  EXPECT_GE(Value(s->countMax), zentaprep::LargestClassCount(values, s->histogram, s->classWidth));
  // The distance between two count labels, from the step's share of the axis. They stand one above
  // the other, so it must cover a character's height of 16 and the gap.
  const double spacing = 390 * Value(s->countStep) / (Value(s->countMax) * 1.001);
  EXPECT_GE(spacing, 16 + zentaprep::kLabelGap);
  EXPECT_TRUE(zentaprep::IsWhole(s->countStep));

  const int n = static_cast<int>(values.size());
  EXPECT_LE(Value(s->minPercent), 2);
  // The smallest of n values stands at 100/n percent and must not fall below the paper's lower
  // end. The rule stops at 999 because 1000 values would need 0.1 %, which the paper cannot show.
  if (n <= 999) {
    EXPECT_LE(Value(s->minPercent), 1.0 / n * 100);
  }
  if (n >= 2 && n <= 999) {
    // The same at the upper end for the second largest value: with 100 values it stands at 99 %,
    // so minPercent may be 1 at most. The largest, at 100 %, has no place on the paper.
    EXPECT_LE((n - 1.0) / n * 100, 100 - Value(s->minPercent));
  }
}

TEST(ScalesTest, ReadableForManyKindsOfData) {
  ExpectReadable({42, 50, 62}, "the usage sample");
  ExpectReadable({7.5, 7.5, 7.5, 7.5}, "all equal");
  ExpectReadable({0, 0, 0}, "all zero");
  ExpectReadable({0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009}, "thousandths");
  ExpectReadable(Normalish(1001, 100, 6, 0.1), "1001 values");
  ExpectReadable(Normalish(200, 3000, 400, 1), "thousands");
  ExpectReadable(Normalish(60, 1.5, 0.05, 0.001), "small spread");
  ExpectReadable(Normalish(80, 100.5, 0.2, 0.01), "around a hundred, two decimals");
  std::vector<double> outlier = Normalish(30, 10, 1, 0.1);
  outlier.push_back(95);
  ExpectReadable(outlier, "one outlier");
  ExpectReadable({0.5, 1200}, "wide");
  ExpectReadable({1e-6, 2e-6, 3e-6}, "millionths");
  ExpectReadable({1e-12, 2e-12}, "next to nothing: integer labels");
  // Equal values have no spread to derive a range from, so one must be made up around them; the
  // list includes both sides of 100 and 1000, where labels grow by a character.
  for (double v : {0.3, 1.0, 99.9, 100.0, 999.0, 1000.0, 12345.0}) {
    ExpectReadable({v, v}, "equal " + std::to_string(v));
    if (v < 25000) ExpectReadable({v, v * 1.01, v * 1.09}, "near " + std::to_string(v));
  }
}

TEST(ScalesTest, UsageLikeChoices) {
  const auto s = zentaprep::ChooseScales({42, 50, 62});
  ASSERT_TRUE(s);
  // 62 lies below 65 and 42 above 40, so all three values are inside. They fall into different
  // classes, which is why a count axis up to 1 is enough below.
  EXPECT_EQ(Text(s->histogram.lo) + " " + Text(s->histogram.hi) + " " + Text(s->histogram.step),
            "40 65 5");
  EXPECT_EQ(Text(s->minPercent), "2");
  EXPECT_EQ(Text(s->countMax), "1");
}

TEST(ScalesTest, MinPercent) {
  // The steps down come where 100/n passes a round number: 50 values allow 2, but 51 give 1.96 and
  // need 1. From 501 on it is 100/n itself, cut to four decimals and not rounded: 600 gives
  // 0.16666..., and 0.1667 would already push the smallest value off the paper.
  const struct {
    int n;
    const char* minPercent;
  } cases[] = {{1, "2"},        {3, "2"},        {50, "2"},        {51, "1"},       {100, "1"},
               {101, "0.5"},    {200, "0.5"},    {201, "0.2"},     {500, "0.2"},    {501, "0.1996"},
               {600, "0.1666"}, {999, "0.1001"}, {1000, "0.1001"}, {1001, "0.1001"}};
  for (const auto& c : cases)
    EXPECT_EQ(Text(zentaprep::ChooseMinPercent(c.n)), c.minPercent) << c.n;
  // Up to 999 values every value but the largest is on the paper; never
  // 0.1 % or less, where the paper leaves its table.
  for (int n = 1; n <= 1001; ++n) {
    const double m = Value(zentaprep::ChooseMinPercent(n));
    EXPECT_GT(m, 0.1);
    // The upper end of the paper, as a fraction, mirrors the lower one and so stays within 0.999.
    EXPECT_LE((100 - m) / 100, 0.999);
    if (n <= 999) {
      EXPECT_LE(m, 1.0 / n * 100) << n;
      EXPECT_LE((n - 1.0) / n * 100, 100 - m) << n;
    }
  }
}

TEST(ScalesTest, ValuesNoAxisCanLabel) {
  // The labels of a whole step stop at 32767, and smaller steps need too
  // many ticks.
  EXPECT_FALSE(zentaprep::ChooseScales({32000, 32767}));
  // A first label of five characters would reach into the console's
  // columns (zentaprep scales such values by a power of ten instead).
  EXPECT_FALSE(zentaprep::ChooseScales(Normalish(50, 25000, 1500, 1)));
  EXPECT_FALSE(zentaprep::ChooseScales({30000, 30000}));
}

TEST(ScalesTest, LimitsStayOnTheAxes) {
  // The second argument holds the lower and upper limit. They lie outside the values, so the axes
  // must widen from about 10.1-10.3 to take in 9.5 and 11.
  const auto s = zentaprep::ChooseScales({10.1, 10.2, 10.25, 10.3}, {9.5, 11});
  ASSERT_TRUE(s);
  EXPECT_LE(Value(s->histogram.lo), 9.5);
  // A limit may sit right on the end of the histogram, while a data value there would be in no
  // class.
  EXPECT_GE(Value(s->histogram.hi), 11);
  EXPECT_LE(Value(s->paper.lo), 9.5);
  EXPECT_GE(Value(s->paper.hi), 11);
  // Either limit can be left out; then that end is chosen from the values alone.
  const auto upperOnly = zentaprep::ChooseScales({10.1, 10.2, 10.3}, {std::nullopt, 12});
  ASSERT_TRUE(upperOnly);
  EXPECT_GE(Value(upperOnly->paper.hi), 12);
  EXPECT_GT(Value(upperOnly->paper.lo), 9) << "the lower end follows the values";
}

}  // namespace
