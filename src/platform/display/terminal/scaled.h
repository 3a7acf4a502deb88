// A picture of palette indices enlarged by a whole factor, nearest-neighbour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

std::vector<std::uint8_t> ScaledPixels(std::span<const std::uint8_t> pixels, int width, int height,
                                       int scale);

}  // namespace platform
