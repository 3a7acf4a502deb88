// The picture as a PNG: 4-bit indexed colour, the view's palette, each
// pixel's value its palette index. Its rows compressed (libdeflate or zlib),
// or where there is neither stored as they are.
#pragma once

#include <cstddef>
#include <string>

#include "platform/picture/screenview.h"

namespace platform {

// Appends the image of `view` to `out`; on failure false, with the reason in
// `message`, `messageSize` bytes at most with the terminating NUL.
bool EncodePng(const ScreenView& view, std::string* out, char* message, std::size_t messageSize);

// The same picture enlarged `scale` times, for a terminal's image: the rows
// unfiltered, at the screen's size compressed as the screen image is
// (zlib's level 2), enlarged through a deflater that makes each repeat of
// a row one match. The bytes, or empty. Built with the terminal display.
std::string ScaledPalettePng(const ScreenView& view, int scale);

}  // namespace platform
