/*
 * Pixel queries on a screen image that has been read, all resting on one bounds-checked lookup, so
 * rectangles may reach over the edges.
 */
#include "support/screenimage.h"

namespace testsupport {

int ScreenImage::At(int x, int y) const {
  if (pixels.empty() || x < 0 || y < 0 || x >= kImageWidth || y >= kImageHeight) return 0;
  return pixels[static_cast<std::size_t>(y) * kImageWidth + x];
}

bool ScreenImage::AnyIn(int colour, int x0, int y0, int x1, int y1) const {
  return Count(colour, x0, y0, x1, y1) > 0;
}

int ScreenImage::Count(int colour, int x0, int y0, int x1, int y1) const {
  int n = 0;
  // Points outside the image, or in an image without pixels, read as 0 and so are counted when
  // `colour` is 0.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += At(x, y) == colour;
  return n;
}

}  // namespace testsupport
