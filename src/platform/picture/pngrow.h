// A PNG row of 4-bit palette indices, as both encoders lay it out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Bytes of a row `width` pixels wide.
inline std::size_t PngRowBytes(int width) {
  return (static_cast<std::size_t>(width) + 1) / 2;
}

// Two pixels a byte from the left, the left one high. Out of line, so that
// the compiler knows the row apart from the picture and takes sixteen bytes
// a step.
[[gnu::noinline]] inline void PackPngRow(const std::uint8_t* __restrict from, int width,
                                         std::uint8_t* __restrict to) {
  const int pairs = width / 2;
  int x = 0;
  for (; x + 16 <= pairs; x += 16)
    for (int k = 0; k < 16; ++k)
      to[x + k] =
          static_cast<std::uint8_t>((from[2 * (x + k)] & 15) << 4 | (from[2 * (x + k) + 1] & 15));
  for (; x < pairs; ++x)
    to[x] = static_cast<std::uint8_t>((from[2 * x] & 15) << 4 | (from[2 * x + 1] & 15));
  if (width % 2) to[pairs] = static_cast<std::uint8_t>((from[2 * pairs] & 15) << 4);
}

}  // namespace platform
