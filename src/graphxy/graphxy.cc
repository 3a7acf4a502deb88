/*
 * Holds the one current graph in a global state and turns world values into screen pixels for
 * drawing. SetFrame and SetScales store the edges and ranges; DrawFrame derives scale and offset
 * from them, then draws the axes. LineTo, Stem, Span and the ScreenXOf and ScreenYOf views all use
 * that mapping, so DrawFrame has to come after any change of frame or scales and before plotting.
 */
#include "graphxy/graphxy.h"

#include <utility>

#include "floating/floating.h"
#include "mygrapha/mygrapha.h"
#include "platform/screen/screen.h"

namespace graphxy {

GraphState graph;
void ResetGraph() {
  graph = GraphState{};
}

namespace {

constexpr std::size_t kTitleText = kTitleSize - 1;

// The bytes of `text` that fit `room`, never splitting a double-byte
// character (a byte of 80h or more leads one, as DrawText reads it).
std::size_t FittingLength(platform::Chars text, std::size_t room) {
  const std::size_t length = platform::TextLength(text);
  if (length <= room) return length;
  std::size_t n = 0;
  while (n < length) {
    const std::size_t width = static_cast<unsigned char>(text[n]) >= 0x80 ? 2 : 1;
    // A character that would only half fit is left out whole: with room for 50, a double-byte
    // character starting at byte 49 ends the text at 49 bytes.
    if (n + width > room) break;
    n += width;
  }
  return n;
}

void CopyTitle(std::array<char, kTitleSize>& title, platform::Chars source) {
  const std::size_t n = FittingLength(source, kTitleText);
  for (std::size_t i = 0; i < n; ++i) title[i] = source[i];
  // n is at most 50, so the NUL stays inside the 51-byte array.
  title[n] = '\0';
}

Real ScreenX(Real x) {
  // Only AxisLog takes the logarithm; AxisNone maps linearly with whatever scale and offset are
  // already in the state.
  if (graph.xAxisType == AxisLog) return graph.xOffset + graph.xScale * xreal::Log10(x);
  return graph.xOffset + graph.xScale * x;
}

Real ScreenY(Real y) {
  if (graph.yAxisType == AxisLog) return graph.yOffset - graph.yScale * xreal::Log10(y);
  return graph.yOffset - graph.yScale * y;
}

// Below the frame: a fixed depth under it; above the screen: row 5.
int AdjustedRow(int y) {
  // With the bottom at 350, rows 360 and 3000 both become 385, so a far-off point still draws a
  // line that leaves the frame by a fixed depth.
  if (y > floating::RoundInt(graph.bottom)) return floating::RoundInt(graph.bottom * 1.1);
  if (y < 0) return 5;
  return y;
}

}  // namespace

void SetFrame(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  graph.left = floating::FloatInt(x1);
  graph.right = floating::FloatInt(x2);
  graph.bottom = floating::FloatInt(y1);
  graph.top = floating::FloatInt(y2);
  // The edges may come in either order; after the swaps left <= right and top <= bottom, which the
  // scale formulas and the axis code count on.
  if (graph.right < graph.left) std::swap(graph.left, graph.right);
  if (graph.top > graph.bottom) std::swap(graph.top, graph.bottom);
  // Provisional origin: DrawFrame replaces the offsets for linear and logarithmic axes, but the
  // old scales stay until then.
  graph.xOffset = graph.left;
  graph.yOffset = graph.bottom;
}

void SetScales(Real xMin, Real xMax, Real xStep, Real yMin, Real yMax, Real yStep) {
  graph.xMin = xMin;
  graph.xMax = xMax;
  graph.xStep = xStep;
  graph.yMin = yMin;
  graph.yMax = yMax;
  graph.yStep = yStep;
}

void SetTitles(platform::Chars xTitle, platform::Chars yTitle) {
  CopyTitle(graph.yTitle, yTitle);
  CopyTitle(graph.xTitle, xTitle);
}

void DrawFrame(bool initGraphics, bool yLabelsLeft, bool gridLines, std::uint8_t xAxisType,
               std::uint8_t yAxisType) {
  // Stored before any drawing, because the logarithmic axes and later LineTo calls read these
  // switches from the state and not from arguments.
  graph.xAxisType = xAxisType;
  graph.yAxisType = yAxisType;
  graph.yLabelsLeft = yLabelsLeft;
  graph.gridLines = gridLines;
  if (initGraphics) mygrapha::InitGraphics();
  platform::SetLineStyle(0xFFFF);

  GraphState& g = graph;
  mygrapha::ThickLine(7, g.left, g.bottom, g.left, g.top);
  mygrapha::ThickLine(7, g.right, g.bottom, g.right, g.top);
  mygrapha::ThickLine(7, g.left, g.bottom, g.right, g.bottom);
  mygrapha::ThickLine(7, g.left, g.top, g.right, g.top);

  if (xAxisType == AxisLinear) {
    g.xScale = (g.right - g.left) / (g.xMax - g.xMin);
    // Chosen so that xMin lands on the left edge. A frame from 180 to 560 over 0 to 100 gives
    // scale 3.8 and offset 180, so x = 50 falls on column 370.
    g.xOffset = g.left - g.xScale * g.xMin;
    LinearXAxis(
        {g.left, g.right, g.bottom, g.top, g.xMin, g.xMax, g.xStep, g.xScale, g.xOffset, g.xTitle},
        gridLines);
  } else if (xAxisType == AxisLog) {
    // The divisor is the number of decades: 1 to 1000 over 380 pixels gives about 126.7 pixels a
    // decade. LogXAxis reads scale and offset from the state, so both are set before it is called.
    g.xScale = (g.right - g.left) / xreal::Log10(g.xMax / g.xMin);
    g.xOffset = g.left - g.xScale * xreal::Log10(g.xMin);
    LogXAxis();
  }

  if (yAxisType == AxisLinear) {
    g.yScale = (g.bottom - g.top) / (g.yMax - g.yMin);
    // Rows grow downwards, so ScreenY subtracts: with bottom 350, top 40 and 0 to 100 the scale is
    // 3.1, and y = 50 falls on row 195.
    g.yOffset = g.bottom + g.yScale * g.yMin;
    LinearYAxis({g.left, g.right, g.bottom, g.top, g.yMin, g.yMax, g.yStep, g.yScale, g.yOffset,
                 g.gridLines, g.yLabelsLeft, g.yTitle});
  } else if (yAxisType == AxisLog) {
    g.yScale = (g.bottom - g.top) / xreal::Log10(g.yMax / g.yMin);
    if (g.yMin >= 0) {
      g.yOffset = g.bottom + g.yScale * xreal::Log10(g.yMin);
    } else {
      g.yOffset = g.bottom - g.yScale * xreal::Log10(-g.yMin);
    }
    LogYAxis();
  }
}

void MoveTo(Real x, Real y) {
  graph.penX = x;
  graph.penY = y;
}

void LineTo(std::uint16_t colour, Real x, Real y) {
  // The pen is kept in world values and mapped again here, so a row moved by AdjustedRow never
  // carries over into the next segment. Only rows are adjusted; columns go to DrawLine as they
  // come out.
  const int x1 = floating::RoundInt(ScreenX(graph.penX));
  const int x2 = floating::RoundInt(ScreenX(x));
  const int y1 = AdjustedRow(floating::RoundInt(ScreenY(graph.penY)));
  const int y2 = AdjustedRow(floating::RoundInt(ScreenY(y)));
  platform::DrawLine(x1, y1, x2, y2, colour);
  graph.penX = x;
  graph.penY = y;
}

void Stem(std::uint16_t colour, Real x, Real y) {
  // Starts at yMin, the frame's bottom edge on a linear axis, and leaves the pen at (x, y).
  MoveTo(x, graph.yMin);
  LineTo(colour, x, y);
}

void Span(std::uint16_t colour, Real x1, Real x2, Real y) {
  MoveTo(x1, y);
  LineTo(colour, x2, y);
}

Real ScreenXOf(Real x) {
  return ScreenX(x);
}

Real ScreenYOf(Real y) {
  return ScreenY(y);
}

FrameView Frame() {
  return {graph.left, graph.right, graph.bottom, graph.top,
          graph.xMin, graph.xMax,  graph.yMin,   graph.yMax};
}

}  // namespace graphxy
