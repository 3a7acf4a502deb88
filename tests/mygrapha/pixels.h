// Framebuffer checks shared by the drawing tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen/screen.h"

namespace pixeltest {

struct Rect {
  int x0, y0, x1, y1;  // inclusive
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

inline int Pixel(int x, int y) {
  return platform::ReadPixel(x, y);
}

// Pixels of the screen with a colour other than `background`.
inline int CountOther(int background) {
  int n = 0;
  for (std::uint8_t p : platform::screen.pixels) n += p != background;
  return n;
}

// Empty when every pixel in `r` has `colour` and every other pixel has
// `background`; otherwise the first pixel that does not.
inline std::string OnlyRect(Rect r, int colour, int background = 0) {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      int want = r.Contains(x, y) ? colour : background;
      if (Pixel(x, y) != want) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(Pixel(x, y)) + ", not " + std::to_string(want);
      }
    }
  }
  return "";
}

inline void Fill(int colour) {
  platform::screen.pixels.fill(static_cast<std::uint8_t>(colour));
}

}  // namespace pixeltest
