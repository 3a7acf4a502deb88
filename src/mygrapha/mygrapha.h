// Lines on real screen coordinates, clamped into the screen.
#pragma once

#include <cstdint>

#include "xreal/xreal.h"

namespace mygrapha {

using xreal::Real;

struct MygraphaState {
  Real xLimit = 639.0;
  Real yLimit = 479.0;
};
extern MygraphaState state;
void ResetMygrapha();

// Each end point clamped into 0 ... limit on its own, then rounded.
void ClampedLine(std::uint16_t colour, Real x1, Real y1, Real x2, Real y2);
// Two pixels wide, thickened upward and to the left.
void ThickLine(std::uint16_t colour, Real x1, Real y1, Real x2, Real y2);
// Graphics mode 12h and the line style 00FFh.
void InitGraphics();
void Circle(int x, int y, int r, int colour);

}  // namespace mygrapha
