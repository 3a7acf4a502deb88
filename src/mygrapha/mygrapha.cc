#include "mygrapha/mygrapha.h"

#include "floating/floating.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"

namespace mygrapha {

MygraphaState state;

void ResetMygrapha() {
  state = MygraphaState{};
}

namespace {

// Out-of-screen values become the nearest edge; each coordinate on its own.
Real Clamp(Real v, Real limit) {
  if (v > limit) return limit;
  if (v < 0.0) return 0.0;
  return v;
}

}  // namespace

void ClampedLine(std::uint16_t colour, Real x1, Real y1, Real x2, Real y2) {
  x1 = Clamp(x1, state.xLimit);
  y1 = Clamp(y1, state.yLimit);
  x2 = Clamp(x2, state.xLimit);
  y2 = Clamp(y2, state.yLimit);
  platform::DrawLine(floating::RoundInt(x1), floating::RoundInt(y1), floating::RoundInt(x2),
                     floating::RoundInt(y2), colour);
}

void ThickLine(std::uint16_t colour, Real x1, Real y1, Real x2, Real y2) {
  // A 2x2 pen anchored at its lower right pixel. The fourth line is a mixed
  // one and the sixth repeats the third; both stay, so pictures keep their
  // exact pixels.
  ClampedLine(colour, x1, y1, x2, y2);
  ClampedLine(colour, x1 - 1, y1, x2 - 1, y2);
  ClampedLine(colour, x1, y1 - 1, x2, y2 - 1);
  ClampedLine(colour, x1 - 1, y1 - 1, x2, y2 - 1);
  ClampedLine(colour, x1 - 1, y1 - 1, x2 - 1, y2 - 1);
  ClampedLine(colour, x1, y1 - 1, x2, y2 - 1);
}

void InitGraphics() {
  (void)platform::SetVideoMode(platform::kGraphicsMode);
  platform::SetLineStyle(0x00FF);
}

void Circle(int x, int y, int r, int colour) {
  for (int v : {x, y, r, colour}) {
    if (v < 0 || v > 32767) platform::RunTimeError("value out of range in Circle");
  }
  platform::DrawEllipse(x, y, r, r, colour);
}

}  // namespace mygrapha
