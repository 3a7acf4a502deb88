#include <cmath>

#include "floating/floating.h"
#include "graphxy/axes.h"
#include "graphxy/graphxy.h"
#include "graphxy/labels.h"
#include "graphxy/text.h"
#include "mygrapha/mygrapha.h"
#include "platform/runtime.h"

namespace graphxy {

namespace axes {

std::uint16_t TextPosition(int v) {
  if (v < 0 || v > 0xFFFF) platform::RunTimeError("text position out of range");
  return static_cast<std::uint16_t>(v);
}

int Length(platform::Chars text) {
  return static_cast<int>(platform::TextLength(text));
}

void DrawLabel(int x, int y, platform::Chars text) {
  DrawAnkText(TextPosition(x), TextPosition(y), text, kAxisColour, 1, 1);
}

void DrawTitle(int x, int y, platform::Chars text) {
  DrawText(TextPosition(x), TextPosition(y), text, kAxisColour, 1, 1);
}

void DrawXTitle(double left, double right, int labelRow, platform::Chars title) {
  const int w = floating::TruncInt(right - left);
  DrawTitle(floating::RoundInt(left) + w / 2 - 8 * Length(title) / 2, labelRow + 23, title);
}

}  // namespace axes

namespace {

using axes::kAxisColour;
using floating::RoundInt;

constexpr char kZero[] = "0";

struct XTicks {
  const XAxisFrame& f;
  bool gridLines;
  bool wholeStep;
  int labelRow;

  void Tick(double v) const {
    const double px = f.xOffset + f.xScale * v;
    if (gridLines) {
      mygrapha::ClampedLine(kAxisColour, px, f.bottom, px, f.top);
    } else {
      mygrapha::ThickLine(kAxisColour, px, f.bottom, px, f.bottom - 5);
    }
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

void YTick(double v, bool wholeStep) {
  const GraphState& g = graph;
  const double py = g.yOffset - g.yScale * v;
  if (g.gridLines) {
    mygrapha::ClampedLine(kAxisColour, g.left, py, g.right, py);
  } else if (g.yLabelsLeft) {
    mygrapha::ThickLine(kAxisColour, g.left, py, g.left + 5, py);
  } else {
    mygrapha::ThickLine(kAxisColour, g.right, py, g.right - 5, py);
  }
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

}  // namespace

void LinearXAxis(const XAxisFrame& frame, bool gridLines) {
  const double whole = std::trunc(frame.xStep);
  if (!(whole >= -32768.0 && whole <= 32767.0)) {
    platform::RunTimeError("value out of range in LinearXAxis");
  }
  const double step = frame.xStep;
  const XTicks ticks{frame, gridLines, step - whole < 0.001, RoundInt(frame.bottom)};

  // Ticks accumulate by repeated steps, from 0 both ways when the range
  // starts below 0, else from xMin.
  bool stopped = false;
  double v;
  if (frame.xMin < 0) {
    v = 0;
    while (v >= frame.xMin) {
      ticks.Tick(v);
      const double next = v - step;
      if (!axes::Moves(step, v, next)) {
        stopped = true;
        break;
      }
      v = next;
    }
    v = 0;
  } else {
    v = frame.xMin;
  }
  while (!stopped && v <= frame.xMax) {
    ticks.Tick(v);
    const double next = v + step;
    if (!axes::Moves(step, v, next)) break;
    v = next;
  }

  axes::DrawXTitle(frame.left, frame.right, ticks.labelRow, frame.xTitle);
}

void LinearYAxis() {
  const GraphState& g = graph;
  const double step = g.yStep;
  const bool wholeStep = std::fabs(step - floating::FloatInt(RoundInt(step))) < 0.001;

  // Ticks on multiples of the step counted from 0; none on the top limit.
  bool stopped = false;
  double v = 0;
  while (v < g.yMax) {
    if (v >= g.yMin) YTick(v, wholeStep);
    const double next = v + step;
    if (!axes::Moves(step, v, next)) {
      stopped = true;
      break;
    }
    v = next;
  }
  if (g.yMin < 0) {
    mygrapha::ClampedLine(kAxisColour, g.left, g.yOffset, g.right, g.yOffset);
    v = -step;
    while (!stopped && v > g.yMin * 0.9999) {
      YTick(v, wholeStep);
      const double next = v - step;
      if (!axes::Moves(step, v, next)) break;
      v = next;
    }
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
