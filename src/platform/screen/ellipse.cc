#include <cstdlib>

#include "platform/screen/screen.h"

namespace platform {
namespace {

void PlotFour(int cx, int cy, long long x, long long y, int colour) {
  int xl = static_cast<int>(cx - x), xr = static_cast<int>(cx + x);
  int yt = static_cast<int>(cy - y), yb = static_cast<int>(cy + y);
  PlotPixel(xr, yb, colour);
  PlotPixel(xl, yb, colour);
  PlotPixel(xr, yt, colour);
  PlotPixel(xl, yt, colour);
}

// The midpoint steps, with decision values times 4 so that the half steps
// stay integers; radii of 16 bits need more than 64 bits for them.
template <class Wide>
void Midpoint(int x, int y, long long a, long long b, int colour) {
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b;
  long long px = 0, py = b;
  // Region 1: the slope is below 1 in magnitude; x steps every time.
  Wide d = 4 * b2 - 4 * a2 * b + a2;
  while (b2 * px < a2 * py) {
    PlotFour(x, y, px, py, colour);
    ++px;
    if (d < 0) {
      d += 4 * (2 * b2 * px + b2);
    } else {
      --py;
      d += 4 * (2 * b2 * px - 2 * a2 * py + b2);
    }
  }
  // Region 2: y steps every time.
  d = b2 * (2 * px + 1) * (2 * px + 1) + 4 * a2 * (py - 1) * (py - 1) - 4 * a2 * b2;
  while (py >= 0) {
    PlotFour(x, y, px, py, colour);
    --py;
    if (d > 0) {
      d += 4 * (a2 - 2 * a2 * py);
    } else {
      ++px;
      d += 4 * (2 * b2 * px - 2 * a2 * py + a2);
    }
  }
}

// Below this, every decision value fits 64 bits with room to spare.
constexpr long long kNarrowRadius = 1 << 13;

}  // namespace

void DrawEllipse(int x, int y, int rx, int ry, int colour) {
  const long long a = std::llabs(rx), b = std::llabs(ry);
  if (b == 0) {
    // Flat: the midpoint steps would leave only the centre.
    for (long long i = -a; i <= a; ++i) PlotPixel(static_cast<int>(x + i), y, colour);
    return;
  }
  if (a < kNarrowRadius && b < kNarrowRadius) {
    Midpoint<long long>(x, y, a, b, colour);
  } else {
    Midpoint<__int128>(x, y, a, b, colour);
  }
}

}  // namespace platform
