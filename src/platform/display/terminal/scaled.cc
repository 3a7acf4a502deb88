/*
 * Each source row is widened once and then copied down for the rest of its block, so indices 1 2
 * at scale 3 become three rows of 1 1 1 2 2 2.
 */
#include "platform/display/terminal/scaled.h"

#include <algorithm>

namespace platform {

std::vector<std::uint8_t> ScaledPixels(std::span<const std::uint8_t> pixels, int width, int height,
                                       int scale) {
  // Multiplied as size_t, wider than int.
  const size_t w = static_cast<size_t>(width) * scale;
  std::vector<std::uint8_t> out(w * static_cast<size_t>(height) * scale);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out.data() + static_cast<size_t>(y) * scale * w;
    for (int x = 0; x < width; ++x)
      std::fill_n(row + static_cast<size_t>(x) * scale, scale, pixels[y * width + x] & 15);
    for (int k = 1; k < scale; ++k) std::copy_n(row, w, row + k * w);
  }
  return out;
}

}  // namespace platform
