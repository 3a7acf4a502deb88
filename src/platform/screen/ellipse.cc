#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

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
  // Each of the four is written, whether or not one before was shown.
  bool shown = PutClipped(xr, yb, value);
  shown = PutClipped(xl, yb, value) || shown;
  shown = PutClipped(xr, yt, value) || shown;
  shown = PutClipped(xl, yt, value) || shown;
  if (shown) ScreenChanged();
}

// The midpoint steps, with decision values times 4 so that the half steps
// stay integers; radii of 16 bits need more than 64 bits for them. Each
// step's offsets from the centre go to `visit`, in drawing order.
template <class Wide, class Visit>
void Midpoint(long long a, long long b, Visit visit) {
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b;
  long long px = 0, py = b;
  // Region 1: the slope is below 1 in magnitude; x steps every time.
  Wide d = 4 * b2 - 4 * a2 * b + a2;
  while (b2 * px < a2 * py) {
    visit(px, py);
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
    visit(px, py);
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

// The steps of a small ellipse, from those kept or found now (replacing the
// oldest kept). Up to kKeptRadii there are at most a + b + 1 of them, and
// none reaches past the radii (every such pair of radii was tried).
const EllipseSteps& StepsOf(int a, int b) {
  for (const EllipseSteps& kept : screen.keptEllipses)
    if (kept.a == a && kept.b == b) return kept;
  EllipseSteps& kept = screen.keptEllipses[static_cast<std::size_t>(screen.nextKept)];
  screen.nextKept = (screen.nextKept + 1) % static_cast<int>(screen.keptEllipses.size());
  kept.a = a;
  kept.b = b;
  kept.count = kept.maxX = kept.maxY = 0;
  Midpoint<long long>(a, b, [&](long long px, long long py) {
    kept.offsets[static_cast<std::size_t>(kept.count++)] = {static_cast<std::int16_t>(px),
                                                            static_cast<std::int16_t>(py)};
    kept.maxX = std::max(kept.maxX, static_cast<int>(px));
    kept.maxY = std::max(kept.maxY, static_cast<int>(py));
  });
  return kept;
}

void DrawKept(int x, int y, const EllipseSteps& steps, int colour) {
  const auto offsets = std::span(steps.offsets).first(static_cast<std::size_t>(steps.count));
  const bool inside = x - steps.maxX >= 0 && x + steps.maxX < kScreenWidth && y - steps.maxY >= 0 &&
                      y + steps.maxY < kScreenHeight;
  if (!inside || !PlotsFitBeforeRefresh(4 * steps.count)) {
    for (auto [px, py] : offsets) PlotFour(x, y, px, py, colour);
    return;
  }
  // Wholly on the screen, and no look of the display falls inside: every
  // plot counted at once and written without a test.
  PlotsCounted(4 * steps.count);
  const auto value = static_cast<std::uint8_t>(colour & 15);
  std::uint8_t* centre = &screen.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  for (auto [px, py] : offsets) {
    const int down = py * kScreenWidth;
    centre[down + px] = centre[down - px] = centre[-down + px] = centre[-down - px] = value;
  }
  ScreenChanged();
}

}  // namespace

void DrawEllipse(int x, int y, int rx, int ry, int colour) {
  const long long a = std::llabs(rx), b = std::llabs(ry);
  if (b == 0) {
    // Flat: the midpoint steps would leave only the centre.
    for (long long i = -a; i <= a; ++i) PlotPixel(static_cast<int>(x + i), y, colour);
    return;
  }
  if (a + b <= kKeptRadii) {
    DrawKept(x, y, StepsOf(static_cast<int>(a), static_cast<int>(b)), colour);
    return;
  }
  auto plot = [&](long long px, long long py) { PlotFour(x, y, px, py, colour); };
  if (a < kNarrowRadius && b < kNarrowRadius) {
    Midpoint<long long>(a, b, plot);
  } else {
    Midpoint<__int128>(a, b, plot);
  }
}

}  // namespace platform
