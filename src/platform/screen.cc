/*
 * Draws into a frame buffer of one byte per pixel, stored row after row in the shared `screen`.
 * DrawLine sends its pixels through PlotPixel, which drops those off the screen and keeps the low
 * four bits of the colour. SetLineStyle affects only lines drawn after it.
 */
#include "platform/screen.h"

#include <cstdlib>
#include <utility>

namespace platform {

const std::array<std::array<std::uint8_t, 3>, 16> kPalette = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

ScreenState screen;

void ResetScreen() { screen = ScreenState{}; }

bool SetVideoMode(int mode) {
  if (mode != kGraphicsMode) {
    // Pixels and graphicsUsed stay as they were.
    screen.graphics = false;
    return true;
  }
  screen.pixels.fill(0);
  screen.graphics = true;
  screen.graphicsUsed = true;
  return true;
}

void SetLineStyle(std::uint16_t pattern) { screen.lineStyle = pattern; }

void PlotPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  screen.pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Walk from the left end point, or from the upper one of a vertical line.
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int sy = y2 >= y1 ? 1 : -1;
  const int steps = dx > dy ? dx : dy;
  int x = x1, y = y1;
  int err = 0;
  for (int i = 0; i <= steps; ++i) {
    // The phase starts at x1 after the swap: from x1 = 18 the first pixel tests bit 2.
    if ((screen.lineStyle >> ((x1 + i) & 15)) & 1) PlotPixel(x, y, colour);
    if (dx >= dy) {
      ++x;
      err += 2 * dy;
      // A tie doesn't step: from (0,0) to (4,2), err reaches 4, then 8, so y rises at x = 2 and x
      // = 4.
      if (err > dx) {
        y += sy;
        err -= 2 * dx;
      }
    } else {
      y += sy;
      err += 2 * dx;
      if (err > dy) {
        ++x;
        err -= 2 * dy;
      }
    }
  }
}

int ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return screen.pixels[y * kScreenWidth + x];
}

}  // namespace platform
