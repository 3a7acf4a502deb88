// Console services: the beep and the cursor position.
#pragma once

#include <cstdint>

namespace ibmscree {

// 1000 Hz for 200 ms; returns after it.
void Beep();
// Moves the console cursor to column x, row y (0-based, each at most 98).
void GotoXY(std::uint16_t x, std::uint16_t y);
void WriteConsoleChar(char c);

}  // namespace ibmscree
