/*
 * Draws logarithmic axes from the graph's global state, which DrawFrame must have given its scale
 * and offset first. Each axis picks a row of tick factors by how many pixels a decade gets, then
 * walks a Series from a decade start up to the range's end. Ticks that fall before the frame's
 * edge are passed over, and the title is drawn last.
 */
#include <algorithm>

#include "floating/floating.h"
#include "graphxy/axes.h"
#include "graphxy/graphxy.h"
#include "graphxy/labels.h"
#include "mygrapha/mygrapha.h"

namespace graphxy {
namespace {

using axes::kAxisColour;
using floating::RoundInt;

// One more factor row for every 40 pixels a decade spans, at most row 4;
// below 40 pixels row 0, the decade starts alone.
int Level(Real span, Real lo, Real hi) {
  // For 1 to 1000 over 380 pixels a decade gets 126 pixels, and 126 / 40 selects row 3.
  const int d = floating::TruncInt(span / xreal::Log10(hi / lo));
  return std::clamp(d / 40, 0, 4);
}

// Gives the power of ten at or below xMin between 0.001 and 100: 0.5 starts at 0.1. A smaller xMin
// is itself the start, so its ticks are multiples of xMin; a larger one starts at 100 and the walk
// skips up to the frame.
Real XDecadeStart(Real xMin) {
  if (xMin < 0.001) return xMin;
  if (xMin < 0.01) return 0.001;
  if (xMin < 0.1) return 0.01;
  if (xMin < 1) return 0.1;
  if (xMin < 10) return 1;
  if (xMin < 100) return 10;
  return 100;
}

Real YDecadeStart(Real yMin) {
  if (yMin < 0.00001) return yMin;
  if (yMin < 0.0001) return 0.00001;
  if (yMin < 0.001) return 0.0001;
  if (yMin < 0.01) return 0.001;
  if (yMin < 0.1) return 0.01;
  if (yMin < 1) return 0.1;
  if (yMin < 10) return 1;
  if (yMin < 100) return 10;
  return 100;
}

// The series 1, 2, 5, 10, 20, ... of one factor row.
struct Series {
  const LogStepRow& row;
  Real base;
  int i = 0;
  // Declared after base, from which it is initialised. It stands for factor[0] * base, as the
  // default rows all begin with 1.
  Real v = base;

  void Next() {
    // row.n is the last index, not the count. With factors 1, 2, 5 and n = 2, the step after 5
    // returns to index 0 and raises base to 10.
    if (row.n > i) {
      ++i;
    } else {
      i = 0;
      base = base * 10;
    }
    v = row.factor[i] * base;
  }
};

}  // namespace

void LogXAxis() {
  const GraphState& g = graph;
  const int level = Level(g.right - g.left, g.xMin, g.xMax);
  const int labelRow = RoundInt(g.bottom);
  Series s{g.logSteps[level], XDecadeStart(g.xMin)};
  // The margin of 0.1% keeps a last tick that rounding has put just above xMax: for 1000, values
  // up to 1001 still pass.
  while (s.v <= g.xMax * 1.001) {
    const Real px = g.xOffset + g.xScale * xreal::Log10(s.v);
    // An xMin of 20 starts the series at 10, which lies left of the frame and is skipped without a
    // mark.
    if (px >= g.left) {
      axes::XTickMark(px, g.bottom, g.top, g.gridLines);
      char label[16];
      RealLabel(s.v, 2, label);
      axes::DrawLabel(RoundInt(px) - 8 * axes::Length(label) / 2, labelRow + 6, label);
    }
    s.Next();
  }
  axes::DrawXTitle(g.left, g.right, labelRow, g.xTitle);
}

void LogYAxis() {
  const GraphState& g = graph;
  const int level = Level(g.bottom - g.top, g.yMin, g.yMax);
  Series s{g.logSteps[level], YDecadeStart(g.yMin)};
  while (s.v <= g.yMax) {
    const Real py = g.yOffset - g.yScale * xreal::Log10(s.v);
    // The comparison is strict, so a tick exactly on the bottom edge gets neither mark nor label,
    // unlike one on the left edge of the X axis.
    if (py < g.bottom) {
      axes::YTickMark(py, g.left, g.right, g.gridLines, g.yLabelsLeft);
      char label[21];
      RealLabel(s.v, 3, label);
      const int x = g.yLabelsLeft ? RoundInt(g.left) - 8 * axes::Length(label) - 3
                                  : RoundInt(g.right) + 2 + (g.yMax > 1000 ? 6 : 0);
      axes::DrawLabel(x, RoundInt(py) - 7, label);
    }
    s.Next();
  }
  const platform::Chars title = g.yTitle;
  const int y = RoundInt(g.top) - 23;
  if (g.yLabelsLeft) {
    axes::DrawTitle(RoundInt(g.left - 38) - 4, y, title);
  } else {
    axes::DrawTitle(RoundInt(g.right) - 10, y, title);
  }
}

}  // namespace graphxy
