// The screen in the kitty graphics protocol (kitty, WezTerm, Konsole, ghostty):
// an indexed PNG of the picture enlarged `scale` times, sent base64 in chunks.
// It is image 1, so each one replaces the last; it leaves the cursor where it
// is and asks for no reply, which would arrive as typed keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/picture/screenview.h"

namespace platform {

// Empty when it cannot be made.
std::string KittyImage(const ScreenView& view, int scale);

}  // namespace platform
