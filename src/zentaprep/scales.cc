/*
 * Works out the scales for drawing a set of values from the values themselves. ChooseScales sorts
 * a copy and goes in a fixed order, because later choices use earlier ones: the histogram's axis,
 * the paper's axis right of the histogram's last label, the class width from the histogram's range
 * and tick step, and the count axis from the fullest class. Axes and widths are found by trying
 * the steps that StepAt gives; for an axis, the columns its labels would take decide whether a
 * step will do.
 */
#include "zentaprep/scales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "zentaprep/labels.h"

namespace zentaprep {
namespace {

constexpr int kMostTicks = 40;
constexpr std::int64_t kLowestMinPercent = 1001;  // 0.1001 %, in ten-thousandths
constexpr double kCellHeight = 16;
// Rounding within the program may move a label by a pixel.
constexpr double kSlack = 1;

// The largest k, at least 0, whose multiple is at or below x. The quotient can be rounded to the
// wrong side of a multiple, so the loops settle k by the Value(Times()) that the ticks themselves
// have. For 7.3 and a step of 0.5 k is 14, a tick at 7.0; CeilMultiple gives 15, a tick at 7.5.
std::int64_t FloorMultiple(double x, Decimal step) {
  std::int64_t k = static_cast<std::int64_t>(std::floor(static_cast<long double>(x) / Value(step)));
  if (k < 0) k = 0;
  while (k > 0 && Value(Times(step, k)) > x) --k;
  while (Value(Times(step, k + 1)) <= x) ++k;
  return k;
}

std::int64_t CeilMultiple(double x, Decimal step) {
  std::int64_t k = static_cast<std::int64_t>(std::ceil(static_cast<long double>(x) / Value(step)));
  if (k < 0) k = 0;
  while (k > 0 && Value(Times(step, k - 1)) >= x) --k;
  while (Value(Times(step, k)) < x) ++k;
  return k;
}

bool KeepApart(const std::vector<LabelPlace>& labels) {
  for (std::size_t i = 1; i < labels.size(); ++i) {
    // The last column belongs to the label, hence the - 1: with one label ending at 177 and the
    // next starting at 186, 8 columns are blank, just enough. Labels must come from left to right.
    if (labels[i].first - labels[i - 1].last - 1 < kLabelGap) return false;
  }
  return true;
}

// Is a / b a whole number?
bool Divides(Decimal b, Decimal a) {
  // Steps such as 0.1 are not exact in binary, so a quotient within 1e-9 of a whole number counts
  // as whole. A b larger than a is refused, which is why the caller asks both ways round.
  const long double q = static_cast<long double>(Value(a)) / Value(b);
  return q >= 1 && std::fabs(q - std::round(q)) < 1e-9;
}

// Quantile of sorted values, interpolated between order statistics.
double Quantile(const std::vector<double>& sorted, double q) {
  // A position between indexes: four values and a q of 0.75 give 2.25, a quarter of the way from
  // sorted[2] to sorted[3].
  const double h = (static_cast<double>(sorted.size()) - 1) * q;
  const std::size_t i = static_cast<std::size_t>(std::floor(h));
  if (i + 1 >= sorted.size()) return sorted.back();
  return sorted[i] + (h - static_cast<double>(i)) * (sorted[i + 1] - sorted[i]);
}

// Digits after the point in the values as the file will give them.
int ValueDecimals(const std::vector<double>& values) {
  int most = 0;
  for (double v : values) {
    const std::string text = PlainText(v);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
      most = std::max(most, static_cast<int>(text.size() - point - 1));
  }
  return most;
}

int ClassCount(const Axis& axis, Decimal width) {
  const long double n = (static_cast<long double>(Value(axis.hi)) - Value(axis.lo)) / Value(width);
  // Cut off before the cast, since a quotient beyond int's range has no defined conversion; such a
  // count is far over kMostClasses anyway.
  if (n > 1e6) return 1000000;
  return static_cast<int>(std::ceil(n - 1e-9));
}

// Four decimals, or three significant digits where that gives none.
std::string Rounded(double v) {
  const double four = std::round(v * 1e4) / 1e4;
  // Below 0.01 four decimals keep too few digits: 0.0012345 would become 0.0012, but by three
  // significant digits it becomes 0.00123.
  if (four >= 0.01 || v == 0) return PlainText(four);
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", v);
  return PlainText(std::strtod(text, nullptr));
}

struct ClassChoice {
  Decimal width;
  std::string rule;
};

// A class width from Sturges' rule or, when it gives narrower classes,
// Freedman and Diaconis', rounded to a step that fits the ticks and the
// values' own precision.
ClassChoice ChooseClassWidth(const std::vector<double>& sorted, const Axis& axis) {
  const double n = static_cast<double>(sorted.size());
  const double range = sorted.back() - sorted.front();
  const double iqr = Quantile(sorted, 0.75) - Quantile(sorted, 0.25);
  // 100 values want ceil(6.64) + 1 = 8 classes, so a range of 16 wants a width of 2.
  const double sturges = range / (std::ceil(std::log2(n)) + 1);
  const double fd = 2 * iqr / std::cbrt(n);
  double wanted = sturges;
  std::string rule = "Sturges";
  // When the middle half of the values are equal, iqr is 0 and would ask for classes of no width,
  // so Sturges' width stays.
  if (iqr > 0 && fd < sturges) {
    wanted = fd;
    rule = "Freedman-Diaconis";
  }
  if (!(wanted > 0)) {
    wanted = Value(axis.step);
    rule = "one class a tick, the values being equal";
  }
  const int decimals = ValueDecimals(sorted);
  // Each pass drops a demand. At first the width must divide the tick step or be a multiple of it,
  // with no more decimals than the values; then the decimals are free; at last just kMostClasses
  // holds. For an axis from ChooseAxis the second pass finds at least the tick step itself, which
  // makes no more than 40 classes.
  for (int strictness = 2; strictness >= 0; --strictness) {
    std::optional<Decimal> best;
    double bestScore = 0;
    for (int i = 0; i < kStepCount; ++i) {
      const Decimal w = StepAt(i);
      if (ClassCount(axis, w) > kMostClasses) continue;
      if (strictness >= 1 && !Divides(w, axis.step) && !Divides(axis.step, w)) continue;
      if (strictness >= 2 && Decimals(w) > decimals) continue;
      const double score = std::fabs(std::log(Value(w) / wanted));
      if (!best || score <= bestScore) {
        best = w;
        bestScore = score;
      }
    }
    if (best) return {*best, rule + " " + Rounded(wanted)};
  }
  return {axis.step, rule};
}

struct CountAxis {
  Decimal max, step;
};

// The count axis to the largest class count, its labels kept apart.
CountAxis ChooseCountAxis(int largest) {
  for (int i = 0; i < kStepCount; ++i) {
    const Decimal step = StepAt(i);
    if (!IsWhole(step)) continue;
    const std::int64_t s = static_cast<std::int64_t>(Value(step));
    // Rounded up to whole steps: 17 by 5 is (17 + 4) / 5 = 4 steps, so 20. A largest count of 0
    // still gets one step.
    const std::int64_t max = std::max<std::int64_t>(1, (largest + s - 1) / s) * s;
    const double spacing =
        kHistogramHeight * static_cast<double>(s) / (static_cast<double>(max) * 1.001);
    // Ticks must lie 25 rows apart. For a count of 100, steps of 5 lie 19.5 rows apart and fail,
    // while steps of 10 lie 39 apart.
    if (spacing >= kCellHeight + kLabelGap + kSlack) return {Decimal{max, 0}, step};
  }
  return {Decimal{largest, 0}, Decimal{largest, 0}};
}

std::string Describe(const Axis& a) {
  return Text(a.lo) + " to " + Text(a.hi) + " by " + Text(a.step);
}

}  // namespace

std::optional<std::vector<LabelPlace>> AxisLabels(const Axis& axis, double left, double right) {
  const bool whole = WholeStep(axis.step);
  const double lo = Value(axis.lo), hi = Value(axis.hi);
  // Puts lo on left and hi on right, so hi must be above lo. For 0 to 10 between 170 and 340 a
  // unit is 17 columns, and 5 lies at 255.
  const double xScale = (right - left) / (hi - lo);
  const double xOffset = left - xScale * lo;
  std::vector<LabelPlace> labels;
  for (Decimal v = axis.lo; Value(v) <= hi; v = Plus(v, axis.step)) {
    if (labels.size() > static_cast<std::size_t>(kMostTicks)) return std::nullopt;
    const bool zero = v.units == 0;
    const auto text = zero ? std::optional<std::string>("0") : LabelText(v, whole);
    if (!text) return std::nullopt;
    const LabelCells cells = CellsAt(xOffset + xScale * Value(v), *text, zero);
    labels.push_back({*text, cells.first, cells.last});
  }
  return labels;
}

std::optional<Axis> ChooseAxis(double lo, double hi, bool strictTop, double left, double right,
                               int firstColumn) {
  double from = lo, to = hi;
  if (hi - lo <= std::max(std::fabs(hi), 1.0) * 1e-9) {
    // Equal values: a range around them.
    const double pad = hi > 0 ? hi * 0.1 : 1;
    from = std::max(0.0, lo - pad / 2);
    to = hi + pad / 2;
  }
  const double smallest = (to - from) / kMostTicks;
  for (int i = 0; i < kStepCount; ++i) {
    const Decimal step = StepAt(i);
    if (Value(step) < smallest) continue;
    const std::int64_t k0 = FloorMultiple(from, step);
    std::int64_t k1 = CeilMultiple(to, step);
    // A value on the top tick would fall into a class past the last one, so a strict top goes up
    // one more step: with hi at 10 and steps of 2 the axis ends at 12.
    if (strictTop && Value(Times(step, k1)) <= hi) ++k1;
    if (k1 <= k0) k1 = k0 + 1;
    if (k1 - k0 > kMostTicks) continue;
    const Axis axis{Times(step, k0), Times(step, k1), step};
    const auto labels = AxisLabels(axis, left, right);
    if (!labels || !KeepApart(*labels)) continue;
    if (labels->front().first < std::max(0, firstColumn)) continue;
    if (labels->back().last >= kScreenWidth) continue;
    return axis;
  }
  return std::nullopt;
}

int LargestClassCount(const std::vector<double>& values, const Axis& axis, Decimal classWidth) {
  std::array<int, kMostClasses + 3> counts{};
  const int classes = ClassCount(axis, classWidth);
  const long double lo = Value(axis.lo), w = Value(classWidth);
  for (double x : values) {
    const long double t = (x - lo) / w;
    const long double j = std::floor(t);
    const auto add = [&](long double k) {
      if (k >= 0 && k <= classes && k < counts.size()) ++counts[static_cast<std::size_t>(k)];
    };
    add(j);
    // A value this close to a class bound may be put on either side by rounding, so it counts in
    // both: 0.3, in classes of 0.1 from 0, counts in classes 2 and 3. The result can be too high,
    // which just lengthens the count axis.
    if (t - j < 1e-7) add(j - 1);
    if (j + 1 - t < 1e-7) add(j + 1);
  }
  return *std::max_element(counts.begin(), counts.end());
}

Decimal ChooseMinPercent(int n) {
  // As zentavio works them out: i / n * 100, and 100 - minPercent.
  const double first = 1.0 / n * 100;
  const double nextToLast = n >= 2 ? (n - 1.0) / n * 100 : 0;
  // For 100 values the first position is 1 and the next to last 99, so 2 fails and 1 just fits.
  const auto fits = [&](Decimal m) { return first >= Value(m) && nextToLast <= 100 - Value(m); };
  static const Decimal kRound[] = {{2, 0}, {1, 0}, {5, -1}, {2, -1}};
  for (const Decimal& m : kRound) {
    if (fits(m)) return m;
  }
  // The paper's table ends at 99.9 %: at 0.1 % or below the paper's top is
  // out of the table, and the paper is squeezed. Below 0.2 % then the
  // first position itself, cut to four decimals, but above 0.1 %.
  std::int64_t k = static_cast<std::int64_t>(std::floor(first * 1e4));
  while (k > kLowestMinPercent && !fits({k, -4})) --k;
  // For 700 values the first position is 0.142857, which gives 0.1428; for 2000 it is 0.05, and
  // the lower bound gives 0.1001.
  return Normalized({std::max<std::int64_t>(k, kLowestMinPercent), -4});
}

std::optional<Scales> ChooseScales(const std::vector<double>& values, const Limits& limits) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  double lo = sorted.front(), hi = sorted.back();
  // The limits widen the axes but stay out of `sorted`, so they are not counted as values.
  if (limits.lower) lo = std::min(lo, *limits.lower);
  if (limits.upper) hi = std::max(hi, *limits.upper);

  Scales s;
  const auto histogram =
      ChooseAxis(lo, hi, true, kHistogramLeft, kHistogramRight, kConsoleTextRight);
  if (!histogram) return std::nullopt;
  s.histogram = *histogram;
  // The paper's first label keeps its distance from the histogram's last.
  const int after = AxisLabels(s.histogram, kHistogramLeft, kHistogramRight)->back().last + 1;
  // The labels above need no check, as ChooseAxis returned this axis after AxisLabels had
  // succeeded with the same columns. If the histogram's last label ends at column 350, `after` is
  // 351 and the paper's first label starts at 359 or later.
  const auto paper = ChooseAxis(lo, hi, false, kPaperLeft, kPaperRight, after + kLabelGap);
  if (!paper) return std::nullopt;
  s.paper = *paper;

  const ClassChoice classes = ChooseClassWidth(sorted, s.histogram);
  s.classWidth = classes.width;
  const CountAxis counts = ChooseCountAxis(LargestClassCount(sorted, s.histogram, s.classWidth));
  s.countMax = counts.max;
  s.countStep = counts.step;
  const int n = static_cast<int>(sorted.size());
  s.minPercent = ChooseMinPercent(n);

  // Tells the values' own extremes, not the range the limits may have widened.
  s.how = "zentaprep: " + std::to_string(n) + (n == 1 ? " value, " : " values, ") +
          PlainText(sorted.front()) + " to " + PlainText(sorted.back()) + "; histogram " +
          Describe(s.histogram) + ", classes of " + Text(s.classWidth) + " (" + classes.rule +
          "), counts to " + Text(s.countMax) + " by " + Text(s.countStep) + "; paper " +
          Describe(s.paper) + ", minPercent " + Text(s.minPercent) + " (first plotting position " +
          PlainText(std::round(1e4 * 100.0 / n) / 1e4) +
          "); steps of 1, 2, 2.5 or 5 keep the labels a character apart";
  return s;
}

}  // namespace zentaprep
