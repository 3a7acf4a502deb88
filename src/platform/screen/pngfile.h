// The encoder behind the screen image: libpng, or where there is none a
// small one of our own that stores the same pixels uncompressed.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The screen as a 640x480 4-bit indexed PNG with the 16-colour palette,
// appended to `out`; on failure false, with the reason in `message`.
bool EncodePng(std::string* out, char* message, std::size_t messageSize);

}  // namespace platform
