#include <cstdint>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

// One pixel of a batch whose plots are counted already; true when it is on
// the screen.
bool PutClipped(int x, int y, std::uint8_t value) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return false;
  screen.pixels[y * kScreenWidth + x] = value;
  return true;
}

void PlotFour(int cx, int cy, long long x, long long y, int colour) {
  int xl = static_cast<int>(cx - x), xr = static_cast<int>(cx + x);
  int yt = static_cast<int>(cy - y), yb = static_cast<int>(cy + y);
  if (!PlotsFitBeforeRefresh(4)) {
    PlotPixel(xr, yb, colour);
    PlotPixel(xl, yb, colour);
    PlotPixel(xr, yt, colour);
    PlotPixel(xl, yt, colour);
    return;
  }
  // The four at once: no look of the display falls between them.
  PlotsCounted(4);
  const auto value = static_cast<std::uint8_t>(colour & 15);
  const bool shown = PutClipped(xr, yb, value) | PutClipped(xl, yb, value) |
                     PutClipped(xr, yt, value) | PutClipped(xl, yt, value);
  if (shown) ScreenChanged();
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
