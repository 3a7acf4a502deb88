// A sixel image read back with libsixel's decoder, each pixel as the nearest
// of the 16 palette colours.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport {

struct DecodedSixel {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // palette index of each pixel, row by row
  int worstError = 0;  // largest distance of a register's colour from its palette colour
};

DecodedSixel DecodeSixel(std::string_view sixel);

// The last DCS string (ESC P ... ESC \) in `bytes`, or empty.
std::string_view LastSixel(std::string_view bytes);

}  // namespace testsupport
