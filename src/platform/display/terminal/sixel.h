// The screen as a sixel image (DEC's terminal graphics, as xterm -ti vt340,
// mlterm, foot, WezTerm and others show them): the 16 palette colours as
// colour registers 0 to 15, each pixel a square of `scale` by `scale`.
#pragma once

#include <string>

#include "platform/picture/screenview.h"

namespace platform {

// At most the screen's width. The result is one DCS string (ESC P ... ESC \),
// 7-bit, or empty when it cannot be made.
std::string SixelImage(const ScreenView& view, int scale);

}  // namespace platform
