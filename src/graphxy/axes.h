// What the linear and logarithmic axes share.
#pragma once

#include <cstdint>

#include "graphxy/graphxy.h"
#include "platform/chars.h"

namespace graphxy::axes {

constexpr std::uint16_t kAxisColour = 7;

// A text position must be a 16-bit unsigned value; below 0 the run ends.
std::uint16_t TextPosition(int v);

int Length(platform::Chars text);

// Tick labels in single-byte cells, titles as Shift-JIS text.
void DrawLabel(int x, int y, platform::Chars text);
void DrawTitle(int x, int y, platform::Chars text);

// The mark of an X tick at px: a grid line across the frame or a short tick.
void XTickMark(Real px, Real bottom, Real top, bool gridLines);
// The mark of a Y tick at py on a frame from left to right: a grid line
// across it or a short tick on the labels' side.
void YTickMark(Real py, Real left, Real right, bool gridLines, bool labelsLeft);

// The X title centred under the frame, 23 rows below its bottom edge.
void DrawXTitle(Real left, Real right, int labelRow, platform::Chars title);

// A pass over tick values goes on only while its step moves the value on:
// with a step of zero or below, or one too small to change the value, it
// would never end.
inline bool Moves(Real step, Real from, Real to) {
  return step > 0 && to != from;
}

}  // namespace graphxy::axes
