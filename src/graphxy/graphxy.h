// One XY graph at a time: frame, linear or logarithmic axes, plotting in
// world coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "platform/chars.h"
#include "xreal/xreal.h"

namespace graphxy {

using xreal::Real;

constexpr std::uint8_t AxisLog = 0;
constexpr std::uint8_t AxisLinear = 1;
constexpr std::uint8_t AxisNone = 2;

constexpr int kTitleSize = 51;  // 50 bytes of text and a NUL

// The most ticks a linear axis draws: about as many as a second of drawing
// allows for the dearest ticks, a grid line and an eight-character label
// each (0.7 s here). An axis that would need more draws its first tick
// only, like one whose step is zero or below.
constexpr int kMostTicks = 500000;

// Tick factors of one decade on a logarithmic axis: factor[0 ... n].
struct LogStepRow {
  std::int16_t n;
  std::array<Real, 6> factor;
};

struct GraphState {
  Real left = 180, right = 560;
  Real bottom = 350, top = 40;
  Real xMin = 0, xMax = 100, xStep = 10;
  Real yMin = 0, yMax = 100, yStep = 10;
  Real xScale = 0, xOffset = 180;
  Real yScale = 0, yOffset = 350;
  std::uint8_t xAxisType = AxisLinear, yAxisType = AxisLinear;
  Real penX = 0, penY = 0;
  std::array<char, kTitleSize> xTitle = {'x', 'x', 'x', 'x', 'x'};
  std::array<char, kTitleSize> yTitle = {'y', 'y', 'y', 'y', 'y'};
  // The switches of the last DrawFrame, for the axis drawing.
  bool yLabelsLeft = true, gridLines = false;
  // Rows 1 to 4 by pixels per decade (40 more for each row). Row 0 serves a
  // decade narrower than 40 pixels: its starts only, no room for more.
  std::array<LogStepRow, 5> logSteps = {{
      {0, {1}},
      {1, {1, 3}},
      {2, {1, 2, 5}},
      {3, {1, 2, 4, 6}},
      {4, {1, 1.5, 3, 5, 7}},
  }};
};
extern GraphState graph;
void ResetGraph();

void SetFrame(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2);
void SetScales(Real xMin, Real xMax, Real xStep, Real yMin, Real yMax, Real yStep);
// Titles longer than 50 bytes are cut there on a character boundary.
void SetTitles(platform::Chars xTitle, platform::Chars yTitle);
void DrawFrame(bool initGraphics, bool yLabelsLeft, bool gridLines, std::uint8_t xAxisType,
               std::uint8_t yAxisType);
void MoveTo(Real x, Real y);
void LineTo(std::uint16_t colour, Real x, Real y);
void Stem(std::uint16_t colour, Real x, Real y);
void Span(std::uint16_t colour, Real x1, Real x2, Real y);

// Read-only views for what is drawn over a finished graph: the screen
// position (real pixels) of a world value by the last DrawFrame's mapping,
// and the frame.
Real ScreenXOf(Real x);
Real ScreenYOf(Real y);
struct FrameView {
  Real left, right, bottom, top;  // screen pixels
  Real xMin, xMax, yMin, yMax;    // world values at the edges
};
FrameView Frame();

// The frame a linear X axis is drawn on: the graph's own, or another
// module's (the probability paper's).
struct XAxisFrame {
  Real left, right, bottom, top;
  Real xMin, xMax, xStep;
  Real xScale, xOffset;
  platform::Chars xTitle;
};
void LinearXAxis(const XAxisFrame& frame, bool gridLines);

// The frame a linear Y axis is drawn on, its labels left or right of it.
struct YAxisFrame {
  Real left, right, bottom, top;
  Real yMin, yMax, yStep;
  Real yScale, yOffset;
  bool gridLines, yLabelsLeft;
  platform::Chars yTitle;
};
// A step of zero or below draws the first tick only.
void LinearYAxis(const YAxisFrame& frame);

// The logarithmic axes on the graph's own state, as DrawFrame draws them
// after it has set the mapping.
void LogXAxis();
void LogYAxis();

}  // namespace graphxy
