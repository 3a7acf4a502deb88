#include "graphxy/linearaxes.h"

#include <functional>

#include "floating/floating.h"
#include "graphxy/axes.h"
#include "graphxy/graphxy.h"
#include "graphxy/labels.h"
#include "graphxy/text.h"
#include "mygrapha/mygrapha.h"
#include "platform/runtime/runtime.h"

namespace graphxy {

namespace {

using axes::kAxisColour;
using floating::RoundInt;

constexpr char kZero[] = "0";

struct XTicks {
  const XAxisFrame& f;
  bool gridLines;
  bool wholeStep;
  int labelRow;

  void Tick(Real v) const {
    const Real px = f.xOffset + f.xScale * v;
    axes::XTickMark(px, f.bottom, f.top, gridLines);
    if (v == 0) {
      axes::DrawLabel(RoundInt(px) - 3, labelRow + 6, kZero);
      return;
    }
    char label[9];
    if (wholeStep) {
      IntLabel(v, label);
    } else {
      RealLabel(v, 2, label);
    }
    const int x = RoundInt(px) - 8 * axes::Length(label) / 2;
    axes::DrawLabel(x, labelRow + (wholeStep ? 4 : 6), label);
  }
};

void YTick(const YAxisFrame& g, Real v, bool wholeStep) {
  const Real py = g.yOffset - g.yScale * v;
  axes::YTickMark(py, g.left, g.right, g.gridLines, g.yLabelsLeft);
  char label[11];
  if (wholeStep) {
    IntLabel(v, label);
  } else {
    RealLabel(v, 2, label);
  }
  const int y = RoundInt(py) - 7;
  int x;
  if (g.yLabelsLeft) {
    x = RoundInt(g.left) - 8 * axes::Length(label) - (wholeStep ? 4 : 3);
  } else {
    x = RoundInt(g.right) + 2 + (g.yMax > 1000 ? 6 : 0);
  }
  axes::DrawLabel(x, y, label);
}

// How a pass over tick values ended.
enum class PassEnd {
  kLimit,    // past its limit
  kStopped,  // by its tick
  kNoStep,   // on a step of zero or below, or one that holds on the limit
  kStuck,    // on a step too small to move the value short of the limit
};

// A step that does not move the value from v: a positive one that still had
// ticks to go is stuck.
PassEnd Held(Real step, bool shortOfLimit) {
  return step > 0 && shortOfLimit ? PassEnd::kStuck : PassEnd::kNoStep;
}

// The passes of an X axis: tick(v) for each tick value in order, until it
// returns false. Values accumulate by repeated steps, from 0 both ways when
// the range starts below 0, else from xMin.
template <class Tick>
PassEnd XPasses(Real xMin, Real xMax, Real step, Tick tick) {
  Real v;
  if (xMin < 0) {
    v = 0;
    while (v >= xMin) {
      if (!tick(v)) return PassEnd::kStopped;
      const Real next = v - step;
      if (!axes::Moves(step, v, next)) return Held(step, v != xMin);
      v = next;
    }
    v = 0;
  } else {
    v = xMin;
  }
  while (v <= xMax) {
    if (!tick(v)) return PassEnd::kStopped;
    const Real next = v + step;
    if (!axes::Moves(step, v, next)) return Held(step, v != xMax);
    v = next;
  }
  return PassEnd::kLimit;
}

// The Y passes go on multiples of the step counted from 0, the upper one
// below yMax only; the lower one follows only an upper one that reached its
// limit.
template <class Tick>
PassEnd YUpperPass(Real yMin, Real yMax, Real step, Tick tick) {
  Real v = 0;
  while (v < yMax) {
    if (v >= yMin && !tick(v)) return PassEnd::kStopped;
    const Real next = v + step;
    if (!axes::Moves(step, v, next)) return Held(step, true);
    v = next;
  }
  return PassEnd::kLimit;
}

template <class Tick>
PassEnd YLowerPass(Real yMin, Real step, Tick tick) {
  Real v = -step;
  while (v > yMin * 0.9999) {
    if (!tick(v)) return PassEnd::kStopped;
    const Real next = v - step;
    if (!axes::Moves(step, v, next)) return Held(step, true);
    v = next;
  }
  return PassEnd::kLimit;
}

// Counts up to the first tick past the limit, so the count is cheap
// whatever the range; the passes' own arithmetic, so it is exact.
struct TickCounter {
  int count = 0;
  bool operator()(Real) { return ++count <= kMostTicks; }
};

// Too many ticks, or a step that would never get to the limit.
bool Dense(PassEnd end) {
  return end == PassEnd::kStopped || end == PassEnd::kStuck;
}

bool XStepAccepted(Real step) {
  const Real whole = xreal::Trunc(step);
  return whole >= -32768.0 && whole <= 32767.0;
}

bool XTooDense(Real xMin, Real xMax, Real step) {
  TickCounter counter;
  return Dense(XPasses(xMin, xMax, step, std::ref(counter)));
}

bool YTooDense(Real yMin, Real yMax, Real step) {
  TickCounter counter;
  PassEnd end = YUpperPass(yMin, yMax, step, std::ref(counter));
  if (end == PassEnd::kLimit && yMin < 0) end = YLowerPass(yMin, step, std::ref(counter));
  return Dense(end);
}

}  // namespace

namespace axes {

bool XAxisTooDense(Real xMin, Real xMax, Real xStep) {
  return XStepAccepted(xStep) && XTooDense(xMin, xMax, xStep);
}

bool YAxisTooDense(Real yMin, Real yMax, Real yStep) {
  return xreal::Abs(yStep) < 32767.5 && YTooDense(yMin, yMax, yStep);
}

}  // namespace axes

void LinearXAxis(const XAxisFrame& frame, bool gridLines) {
  if (!XStepAccepted(frame.xStep)) {
    platform::RunTimeError("value out of range in LinearXAxis");
  }
  const Real step = frame.xStep;
  const XTicks ticks{frame, gridLines, step - xreal::Trunc(step) < 0.001, RoundInt(frame.bottom)};

  // Ticks too dense to draw in time, or a step that would never get to the
  // limit: the first alone.
  const bool dense = XTooDense(frame.xMin, frame.xMax, step);
  XPasses(frame.xMin, frame.xMax, step, [&](Real v) {
    ticks.Tick(v);
    return !dense;
  });

  axes::DrawXTitle(frame.left, frame.right, ticks.labelRow, frame.xTitle);
}

void LinearYAxis(const YAxisFrame& g) {
  const Real step = g.yStep;
  const bool wholeStep = xreal::Abs(step - floating::FloatInt(RoundInt(step))) < 0.001;

  const bool dense = YTooDense(g.yMin, g.yMax, step);
  const auto tick = [&](Real v) {
    YTick(g, v, wholeStep);
    return !dense;
  };
  const bool upperDone = YUpperPass(g.yMin, g.yMax, step, tick) == PassEnd::kLimit;
  if (g.yMin < 0) {
    mygrapha::ClampedLine(kAxisColour, g.left, g.yOffset, g.right, g.yOffset);
    if (upperDone) YLowerPass(g.yMin, step, tick);
  }

  const platform::Chars title = g.yTitle;
  if (g.yLabelsLeft) {
    axes::DrawTitle(RoundInt(g.left) - axes::Length(title) / 2 - 18, RoundInt(g.top) - 21, title);
  } else {
    axes::DrawTitle(RoundInt(g.right) - 10, RoundInt(g.top) - 21, title);
  }

  // Last, so its cell covers the upper pass's label for 0.
  if (g.yMin <= 0 && 0 <= g.yMax) {
    const int y = RoundInt(g.yOffset - g.yScale * 0) - 7;
    const int x = g.yLabelsLeft ? RoundInt(g.left) - 12 : RoundInt(g.right) + 3;
    axes::DrawLabel(x, y, kZero);
  }
}

}  // namespace graphxy
