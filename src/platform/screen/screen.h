// The graphics screen: 640x480 pixels of palette indices 0 to 15.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/picture/screenview.h"

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kGraphicsMode = 0x12;
constexpr int kTextMode = 0x03;

// The standard 16-colour palette, red, green, blue (brown is 170, 85, 0).
extern const Palette kPalette;

// The steps of a small ellipse drawn lately, kept for the next of the same
// radii: each step's offsets from the centre, in drawing order, and their
// largest. A picture draws many equal marks.
constexpr int kKeptRadii = 64;  // a + b at most
struct EllipseSteps {
  int a = -1, b = -1;
  int count = 0;
  std::array<std::pair<std::int16_t, std::int16_t>, kKeptRadii + 2> offsets{};
  int maxX = 0, maxY = 0;
};

struct ScreenState {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::uint16_t lineStyle = 0xFFFF;
  int startMode = kTextMode;  // the display mode in effect when the run began
  bool graphics = false;      // mode 12h is on
  bool graphicsUsed = false;  // mode 12h was on during this run
  std::array<EllipseSteps, 4> keptEllipses{};
  int nextKept = 0;          // the one to replace next
  std::string imageWritten;  // the file the run's end wrote the screen to
  // What a PDF of the screen names in its properties: the data file's
  // name and last-write time (seconds since 1970; none when negative).
  std::string dataName;
  long long dataTime = -1;
};
extern ScreenState screen;
void ResetScreen();

// The screen as a picture, for whoever shows or saves it: valid as long as
// the process, its pixels those of the moment they are read.
ScreenView ViewScreen();

// Mode 12h clears the screen to colour 0 and homes the console cursor; the
// start mode (text) leaves graphics. False for a mode that cannot be shown.
bool SetVideoMode(int mode);
void SetLineStyle(std::uint16_t pattern);
void PlotPixel(int x, int y, int colour);
// The same as PlotPixel(x + i, y, colours[i]) for i from count - 1 down to 0:
// a row drawn right to left, as glyph rows are.
void PlotRow(int x, int y, const std::uint8_t* colours, int count);
// One pixel per step along the longer axis, both end points, clipped. Pixel i
// from the left (upper) end is drawn when bit (x0 + i) mod 16 of the style is 1.
void DrawLine(int x1, int y1, int x2, int y2, int colour);
// Midpoint ellipse outline, clipped.
void DrawEllipse(int x, int y, int rx, int ry, int colour);
// The colour of a pixel; 0 outside the screen.
int ReadPixel(int x, int y);
// The colours of `count` pixels of row y from column x0 on, into `out`; 0
// for those outside the screen.
void ReadPixelRow(int y, int x0, int count, std::uint8_t* out);

// Leaves graphics for the start mode, if it was set; the run's end does it.
void RestoreStartMode();

}  // namespace platform
