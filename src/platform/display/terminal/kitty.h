// The screen in the kitty graphics protocol (kitty, WezTerm, Konsole, ghostty):
// an indexed PNG of the picture enlarged `scale` times, sent base64 in chunks.
// It is image 1, so each one replaces the last; it leaves the cursor where it
// is and asks for no reply, which would arrive as typed keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// `pixels` holds width x height palette indices; empty when it cannot be made.
std::string KittyImage(std::span<const std::uint8_t> pixels, int width, int height, int scale);

// An indexed PNG, 4 bits a pixel, of the 16 palette colours, the picture
// enlarged `scale` times: the bytes, or empty.
std::string ScaledPalettePng(std::span<const std::uint8_t> pixels, int width, int height,
                             int scale);

}  // namespace platform
