// The page's side of the program: what the page's script calls in the module
// of a run, and what the run calls of the page.
#pragma once

#include <cstdint>

extern "C" {
// Before main: the page shows the text screen, and its keys are the run's.
void zentavio_page_start();
// The frame buffer: 640x480 palette indices.
const std::uint8_t* zentavio_page_pixels();
// The 16 colours, red, green, blue each.
const std::uint8_t* zentavio_page_rgba();
}

namespace platform {

// Waits `milliseconds` in the page: the page goes on meanwhile.
void PageSleep(int milliseconds);

}  // namespace platform
