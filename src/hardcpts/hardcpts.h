// The screen hardcopy: a rectangle of the graphics screen as bit-image bands
// on a 24-dot serial printer, and the printer's line and form feeds.
#pragma once

#include <cstdint>

namespace hardcpts {

struct HardcopyState {
  std::uint16_t screenWidth = 640;
  std::uint16_t screenHeight = 480;
};
extern HardcopyState state;
void ResetHardcopy();

// One hardcopy's choices, as VGAHardCopy takes them.
struct BandJob {
  std::uint8_t type;  // 'E' ESC/P, 'N' a second set, any other byte a third
  std::uint16_t xL, xR;
  std::uint16_t mode;
  std::uint16_t dotSize;  // 1: a pixel is a dot; otherwise 2 x 2 dots
};

// Prints columns xL ... xR from row yH down, band by band, until a band would
// begin below yL; the E key between bands ends it. Type 'E' takes the ESC *
// densities 33, 38 and 39 only. `margin` blanks (1 to 131) precede each band.
void VGAHardCopy(std::uint8_t type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH,
                 std::uint16_t yL, std::uint16_t mode, std::uint16_t margin, std::uint16_t dotSize);
// One band from row y0: the band command, the column bytes, the band end.
void PrintBand(const BandJob& job, std::uint16_t y0);

// The caller ends the job (platform::PrinterFlush) when the key's bytes are sent.
void PrintLineFeed();
void PrintFormFeed();

}  // namespace hardcpts
