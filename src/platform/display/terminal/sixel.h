// The screen as a sixel image (DEC's terminal graphics, as xterm -ti vt340,
// mlterm, foot, WezTerm and others show them): the 16 palette colours as
// colour registers 0 to 15, each pixel a square of `scale` by `scale`.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// `pixels` holds width x height palette indices, row by row, at most the
// screen's width. The result is one DCS string (ESC P ... ESC \), 7-bit, or
// empty when it cannot be made.
std::string SixelImage(std::span<const std::uint8_t> pixels, int width, int height, int scale);

}  // namespace platform
