/*
 * Places and draws the tick marks, labels and titles that linear and logarithmic axes have in
 * common. Callers pass screen pixels, already mapped from world values. Text goes through
 * TextPosition, which ends the run on a coordinate outside 16 bits, while marks go to mygrapha as
 * reals.
 */
#include "graphxy/axes.h"

#include "floating/floating.h"
#include "graphxy/text.h"
#include "mygrapha/mygrapha.h"
#include "platform/runtime/runtime.h"

namespace graphxy {

namespace axes {

std::uint16_t TextPosition(int v) {
  if (v < 0 || v > 0xFFFF) platform::RunTimeError("text position out of range");
  return static_cast<std::uint16_t>(v);
}

int Length(platform::Chars text) {
  return static_cast<int>(platform::TextLength(text));
}

void DrawLabel(int x, int y, platform::Chars text) {
  DrawAnkText(TextPosition(x), TextPosition(y), text, kAxisColour, 1, 1);
}

void DrawTitle(int x, int y, platform::Chars text) {
  DrawText(TextPosition(x), TextPosition(y), text, kAxisColour, 1, 1);
}

void DrawXTitle(Real left, Real right, int labelRow, platform::Chars title) {
  const int w = floating::TruncInt(right - left);
  // Centres on 8 pixels a byte: a frame from 180 to 560 and a 5-byte title give 180 + 190 - 20 =
  // 350.
  DrawTitle(floating::RoundInt(left) + w / 2 - 8 * Length(title) / 2, labelRow + 23, title);
}

void XTickMark(Real px, Real bottom, Real top, bool gridLines) {
  if (gridLines) {
    mygrapha::ClampedLine(kAxisColour, px, bottom, px, top);
  } else {
    // Rows grow downwards, so bottom - 5 points the tick into the frame.
    mygrapha::ThickLine(kAxisColour, px, bottom, px, bottom - 5);
  }
}

void YTickMark(Real py, Real left, Real right, bool gridLines, bool labelsLeft) {
  if (gridLines) {
    mygrapha::ClampedLine(kAxisColour, left, py, right, py);
  } else if (labelsLeft) {
    mygrapha::ThickLine(kAxisColour, left, py, left + 5, py);
  } else {
    mygrapha::ThickLine(kAxisColour, right, py, right - 5, py);
  }
}

}  // namespace axes

}  // namespace graphxy
