// The picture as a value: a read-only view of palette indices, row by row,
// and the colours they stand for. The screen hands out a view of itself;
// encoders and displays are given one and read nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Red, green and blue of each of the 16 palette indices.
using Palette = std::array<std::array<std::uint8_t, 3>, 16>;

struct ScreenView {
  const std::uint8_t* pixels = nullptr;  // row y, column x at pixels[y * stride + x]
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // from one row to the next
  const Palette* palette = nullptr;

  const std::uint8_t* Row(int y) const { return pixels + y * stride; }
  bool Empty() const { return !pixels || !palette || width <= 0 || height <= 0; }
};

// A view of width x height indices held row after row with no gap between;
// an empty view when `pixels` holds fewer.
inline ScreenView ViewOf(std::span<const std::uint8_t> pixels, int width, int height,
                         const Palette& palette) {
  if (width <= 0 || height <= 0 ||
      pixels.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
    return {};
  return {pixels.data(), width, height, width, &palette};
}

}  // namespace platform
