// The screen image a run leaves behind (ZENTAVIO_SCREEN), read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

constexpr int kImageWidth = 640, kImageHeight = 480;

struct ImageColour {
  std::uint8_t red = 0, green = 0, blue = 0;
};

struct ScreenImage {
  bool ok = false;  // read as a PNG, whatever its form
  unsigned width = 0, height = 0;
  int bitDepth = 0, colourType = 0;  // as libpng names them
  std::vector<ImageColour> palette;
  // Palette indices row by row, one byte a pixel; only for an indexed
  // 640x480 image, else empty.
  std::vector<std::uint8_t> pixels;

  // The index at (x, y); 0 outside the image.
  int At(int x, int y) const;
  // Does any pixel of the rectangle (corners included) hold `colour`?
  bool AnyIn(int colour, int x0, int y0, int x1, int y1) const;
  // How many pixels of the rectangle hold `colour`.
  int Count(int colour, int x0, int y0, int x1, int y1) const;
};

// Reads a PNG file; `ok` false when it is missing or broken.
ScreenImage ReadScreenImage(const std::string& path);

}  // namespace testsupport
