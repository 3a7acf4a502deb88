// Lines on real screen coordinates, clamped into the screen.
#pragma once

#include <cstdint>

namespace mygrapha {

struct MygraphaState {
  double xLimit = 639.0;
  double yLimit = 479.0;
};
extern MygraphaState state;

// Each end point clamped into 0 ... limit on its own, then rounded.
void ClampedLine(std::uint16_t colour, double x1, double y1, double x2, double y2);
// Two pixels wide, thickened upward and to the left.
void ThickLine(std::uint16_t colour, double x1, double y1, double x2, double y2);
// Graphics mode 12h and the line style 00FFh.
void InitGraphics();
void Circle(int x, int y, int r, int colour);

}  // namespace mygrapha
