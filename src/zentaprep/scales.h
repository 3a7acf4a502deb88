// The ten parameters of a data file, chosen for a readable picture of the
// values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zentaprep/decimal.h"

namespace zentaprep {

// The columns of the two value axes and the rows of the count axis.
constexpr double kHistogramLeft = 170, kHistogramRight = 340;
constexpr double kPaperLeft = 390, kPaperRight = 610;
constexpr double kHistogramHeight = 390;
constexpr int kScreenWidth = 640;
// Blank columns (rows on the count axis) kept between two labels: one
// character cell.
constexpr int kLabelGap = 8;
constexpr int kMostClasses = 104;  // of the 105 the histogram holds, one spare
// The console's text (the listing, the statistics block) keeps to the
// first 19 columns: the histogram's labels start right of them.
constexpr int kConsoleTextRight = 19 * 8;

// A value axis: lo to hi by step.
struct Axis {
  Decimal lo, hi, step;
};

struct Scales {
  Axis histogram;               // hmin, hmax, hdiv
  Decimal classWidth;           // hgdiv
  Decimal countMax, countStep;  // hn_max, hndiv
  Axis paper;                   // min, max, div
  Decimal minPercent;
  std::string how;  // how they were chosen, for the file's comment
};

// Tolerance limits the axes must hold besides the values.
struct Limits {
  std::optional<double> lower, upper;
};

// The scales for these values (at least one, none negative); nothing when
// no axis with readable labels holds them.
std::optional<Scales> ChooseScales(const std::vector<double>& values, const Limits& limits = {});

// The parts, for tests.
struct LabelPlace {
  std::string text;
  int first, last;  // columns of its cells
};
// The labels of an axis drawn between those columns, in tick order;
// nothing when one of them could not be shown.
std::optional<std::vector<LabelPlace>> AxisLabels(const Axis& axis, double left, double right);
// The smallest step whose labels keep kLabelGap apart, the range holding
// lo to hi (above hi when `strictTop`), the first label starting at or
// right of `firstColumn`.
std::optional<Axis> ChooseAxis(double lo, double hi, bool strictTop, double left, double right,
                               int firstColumn);
// The largest class count zentavio can come to (a value on a class bound
// counted in both classes).
int LargestClassCount(const std::vector<double>& values, const Axis& axis, Decimal classWidth);
// The largest of 2, 1, 0.5 and 0.2 at or below the first plotting
// position of n values (with the next-to-last still on the paper), else
// that position cut to four decimals, but never 0.1 or less.
Decimal ChooseMinPercent(int n);

}  // namespace zentaprep
