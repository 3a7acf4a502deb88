#include "platform/screen/screen.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/console/alternatescreen.h"
#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/files/replacefile.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screenconsole.h"
#include "platform/screen/screenimage.h"

namespace platform {

const Palette kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

ScreenState screen;

namespace {

// Once per process: the hook outlives ResetScreen in tests.
bool endHookAdded = false;

void EndOfRun() {
  if (!screen.graphicsUsed) return;
  screen.imageWritten = WriteScreenImageIfAsked();
  RestoreStartMode();
}

// The offset along the minor axis at step k of d steps for a minor extent of m:
// k*m/d to the nearest integer; a tie goes toward the nearer end point (toward
// the start at the middle step), so a line is the same from either end and
// point-symmetric about its middle.
// Walked step by step: q and r are k*m/d's quotient and remainder, kept
// without a division per pixel (m <= d, so one carry a step at most).
struct MinorWalk {
  long long q = 0, r = 0;
};

MinorWalk StartMinorWalk(long long k, long long d, long long m) {
  if (d == 0) return {};
  return {k * m / d, k * m % d};
}

void StepMinorWalk(MinorWalk& walk, long long d, long long m) {
  walk.r += m;
  if (walk.r >= d && d > 0) {
    walk.r -= d;
    ++walk.q;
  }
}

long long MinorWalkOffset(const MinorWalk& walk, long long k, long long d) {
  return walk.q + (2 * walk.r > d || (2 * walk.r == d && 2 * k > d));
}

[[gnu::noinline]] void PlotPixelAtRefresh(int x, int y, int colour) {
  PixelPlotted();
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  screen.pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
  ScreenChanged();
}

// How many of the steps `first` to `last` the line style draws (step k
// when bit (x1 + k) mod 16 is 1): the plots of a whole line, found before it
// is drawn.
int StyledSteps(int x1, long long first, long long last) {
  if (last < first) return 0;
  const unsigned style = screen.lineStyle;
  const long long n = last - first + 1;  // at most a screen's width
  const int phase = static_cast<int>((x1 + first) & 15);
  const unsigned turned = ((style >> phase) | (style << (16 - phase))) & 0xFFFF;
  const int rest = static_cast<int>(n % 16);
  return static_cast<int>(n / 16) * std::popcount(style) +
         std::popcount(turned & ((1u << rest) - 1));
}

// One pixel of a line. kCounted: the line's plots are counted already, as
// no look of the display falls inside it, and `shown` gathers whether any
// pixel reached the screen; otherwise PlotPixel's bookkeeping, pixel by pixel.
template <bool kCounted>
inline void LinePixel(long long x, long long y, std::uint8_t value, bool& shown) {
  if constexpr (!kCounted) PixelPlotted();
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  screen.pixels[y * kScreenWidth + x] = value;
  if constexpr (kCounted) {
    shown = true;
  } else {
    ScreenChanged();
  }
}

// A line along a row or a column, from its step `first` to `last`, which
// are on the screen already; `stride` is the step's distance in the frame
// buffer. Only the fixed coordinate needs a look.
template <bool kCounted>
bool DrawStraight(int x1, int y1, long long first, long long last, long long stride,
                  std::uint8_t value) {
  const bool shows = stride == 1 ? y1 >= 0 && y1 < kScreenHeight : x1 >= 0 && x1 < kScreenWidth;
  if (kCounted && !shows) return false;
  const long long origin = static_cast<long long>(y1) * kScreenWidth + x1;
  bool shown = false;
  if constexpr (kCounted) {
    std::uint8_t* pixels = screen.pixels.data();
    if (stride == 1 && screen.lineStyle == 0xFFFF) {
      // A solid row (grid lines mostly) is one fill.
      if (last < first) return false;
      std::memset(pixels + origin + first, value, static_cast<std::size_t>(last - first + 1));
      return true;
    }
    if (stride != 1) {
      // A column top to bottom: each pixel is in a row of its own, and rows
      // in order keep to a few pages where jumps of 16 rows do not.
      const unsigned style = screen.lineStyle;
      std::uint8_t* p = pixels + (origin + first * stride);
      if (style == 0xFFFF) {
        for (long long k = first; k <= last; ++k, p += stride) *p = value;
        return last >= first;
      }
      for (long long k = first; k <= last; ++k, p += stride) {
        if (!((style >> ((x1 + k) & 15)) & 1)) continue;
        *p = value;
        shown = true;
      }
      return shown;
    }
    // The order no longer shows, and the style repeats every 16 steps: each
    // phase it draws is a run of pixels 16 steps apart.
    for (int phase = 0; phase < 16; ++phase) {
      if (!((screen.lineStyle >> phase) & 1)) continue;
      const long long k = first + ((phase - (x1 + first)) & 15);
      if (k > last) continue;
      shown = true;
      std::uint8_t* p = pixels + (origin + k * stride);
      for (long long left = (last - k) / 16;; p += 16 * stride, --left) {
        *p = value;
        if (left == 0) break;
      }
    }
    return shown;
  }
  for (long long k = first; k <= last; ++k) {
    if (!((screen.lineStyle >> ((x1 + k) & 15)) & 1)) continue;
    if constexpr (!kCounted) PixelPlotted();
    if (!shows) continue;
    screen.pixels[static_cast<std::size_t>(origin + k * stride)] = value;
    shown = true;
    if constexpr (!kCounted) ScreenChanged();
  }
  return shown;
}

// Any other line: `steps` along the major axis, `minor` across it.
template <bool kCounted>
bool DrawSloped(int x1, int y1, long long first, long long last, long long steps, long long minor,
                bool alongX, int ySign, std::uint8_t value) {
  MinorWalk walk = StartMinorWalk(first, steps, minor);
  bool shown = false;
  for (long long k = first; k <= last; ++k, StepMinorWalk(walk, steps, minor)) {
    if (!((screen.lineStyle >> ((x1 + k) & 15)) & 1)) continue;
    const long long offset = MinorWalkOffset(walk, k, steps);
    const long long x = alongX ? x1 + k : x1 + offset;
    const long long y = alongX ? y1 + ySign * offset : y1 + ySign * k;
    LinePixel<kCounted>(x, y, value, shown);
  }
  return shown;
}

}  // namespace

void ResetScreen() {
  screen = ScreenState{};
}

ScreenView ViewScreen() {
  return {screen.pixels.data(), kScreenWidth, kScreenHeight, kScreenWidth, &kPalette};
}

bool SetVideoMode(int mode) {
  if (mode == kGraphicsMode) {
    screen.pixels.fill(0);
    ScreenChanged();
    screen.graphics = true;
    screen.graphicsUsed = true;
    if (!endHookAdded) {
      endHookAdded = true;
      // Before the image's hook: a signal that ends the run while the image
      // is written still finds it.
      AddExitHook(RemovePendingTemporaryFile, true);
      AddExitHook(EndOfRun);
    }
    EnterAlternateScreen();
    HomeScreenConsole();
    SetConsoleScreenTextSink(ScreenConsoleText);
    OpenDisplay(ViewScreen());
    RefreshDisplay(Refresh::kNow);
    return true;
  }
  if (mode == screen.startMode) {
    screen.graphics = false;
    SetConsoleScreenSink(nullptr);
    CloseDisplay();
    LeaveAlternateScreen();
    return true;
  }
  return false;
}

void RestoreStartMode() {
  if (screen.graphics) SetVideoMode(screen.startMode);
}

void SetLineStyle(std::uint16_t pattern) {
  screen.lineStyle = pattern;
}

void PlotPixel(int x, int y, int colour) {
  // The display's look out of line: the common case then needs no saved
  // registers.
  if (!PlotsFitBeforeRefresh(1)) {
    PlotPixelAtRefresh(x, y, colour);
    return;
  }
  PlotsCounted(1);
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  screen.pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
  ScreenChanged();
}

void PlotRow(int x, int y, const std::uint8_t* colours, int count) {
  if (count <= 0) return;
  if (!PlotsFitBeforeRefresh(count)) {
    for (int i = count - 1; i >= 0; --i) PlotPixel(x + i, y, colours[i]);
    return;
  }
  // No look of the display falls inside: the order no longer shows, and the
  // row is one clipped copy.
  PlotsCounted(count);
  if (y < 0 || y >= kScreenHeight) return;
  const long from = std::max<long>(x, 0);
  const long to = std::min<long>(long{x} + count, kScreenWidth);
  if (from >= to) return;
  std::uint8_t* out = &screen.pixels[static_cast<std::size_t>(y * kScreenWidth + from)];
  const std::uint8_t* in = colours + (from - x);
  // Eight pixels a step: glyph rows are 8 to 32 wide.
  const long n = to - from;
  long i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in + i, 8);
    eight &= 0x0F0F0F0F0F0F0F0F;
    std::memcpy(out + i, &eight, 8);
  }
  for (; i < n; ++i) out[i] = in[i] & 15;
  ScreenChanged();
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Walk from the left end point, or from the upper one of a vertical line.
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const long long ady = std::llabs(dy);
  const bool alongX = dx >= ady;
  const long long steps = alongX ? dx : ady;
  // Only the steps whose major coordinate is on the screen can show; the
  // pattern's phase still counts from the first pixel of the whole line.
  long long first = 0, last = steps;
  if (alongX) {
    first = std::max(first, -static_cast<long long>(x1));
    last = std::min(last, kScreenWidth - 1 - static_cast<long long>(x1));
  } else if (dy > 0) {
    first = std::max(first, -static_cast<long long>(y1));
    last = std::min(last, kScreenHeight - 1 - static_cast<long long>(y1));
  } else {
    first = std::max(first, static_cast<long long>(y1) - (kScreenHeight - 1));
    last = std::min(last, static_cast<long long>(y1));
  }
  const int ySign = dy < 0 ? -1 : 1;
  const long long minor = alongX ? ady : dx;
  const auto value = static_cast<std::uint8_t>(colour & 15);
  // A line that no look of the display falls inside counts its plots at
  // once; one that does is drawn pixel by pixel.
  const int plots = StyledSteps(x1, first, last);
  const bool counted = PlotsFitBeforeRefresh(plots);
  if (counted) PlotsCounted(plots);
  bool shown = false;
  if (minor == 0) {
    const long long stride = alongX ? 1 : ySign * kScreenWidth;
    shown = counted ? DrawStraight<true>(x1, y1, first, last, stride, value)
                    : DrawStraight<false>(x1, y1, first, last, stride, value);
  } else {
    shown = counted ? DrawSloped<true>(x1, y1, first, last, steps, minor, alongX, ySign, value)
                    : DrawSloped<false>(x1, y1, first, last, steps, minor, alongX, ySign, value);
  }
  if (counted && shown) ScreenChanged();
}

int ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return screen.pixels[y * kScreenWidth + x];
}

void ReadPixelRow(int y, int x0, int count, std::uint8_t* out) {
  if (count <= 0) return;
  std::memset(out, 0, static_cast<std::size_t>(count));
  if (y < 0 || y >= kScreenHeight) return;
  const long from = std::max<long>(x0, 0);
  const long to = std::min<long>(long{x0} + count, kScreenWidth);
  if (from < to)
    std::memcpy(out + (from - x0), &screen.pixels[y * kScreenWidth + from],
                static_cast<std::size_t>(to - from));
}

}  // namespace platform
