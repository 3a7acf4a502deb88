// The terminal backend: the screen shown as an image in the terminal itself,
// for a run with no window (over ssh, on a console without a display server).
// Sixel graphics where the device attributes say 4, the kitty protocol where
// the terminal answers its query. ZENTAVIO_DISPLAY=terminal forces it (sixel
// unless the terminal says kitty); in an automatic choice it comes after the
// window and only where the terminal can show an image.
#pragma once

#include <string>

#include "platform/display/terminal/query.h"
#include "platform/picture/screenview.h"

namespace platform {

enum class TerminalGraphics { kNone, kSixel, kKitty };

struct TerminalChoice {
  TerminalGraphics graphics = TerminalGraphics::kNone;
  int scale = 1;
};

// What the terminal's window is, in pixels (0 when it does not say).
struct TerminalSize {
  int widthPx = 0, heightPx = 0;
  int rowPx = 0;  // the height of a text row
};

// The protocol and the enlargement: `requestedScale` (ZENTAVIO_SCALE, 1 to
// 16) when it is not 0, else the largest whole factor that leaves the image in the
// window with a row to spare below it and, for sixel, within the largest
// image the terminal takes (1000 by 1000 when it does not say); 1 when the
// size is not known.
TerminalChoice ChooseTerminalGraphics(const TerminalAnswers& answers, const TerminalSize& size,
                                      bool forced, int requestedScale);

// The bytes that show the picture at the terminal's top left, the cursor
// left where it was.
std::string TerminalImage(TerminalGraphics graphics, const ScreenView& view, int scale);

// For tests: the terminal asked again, no image shown, no line given.
void ResetTerminalDisplay();

// Where the graphs are when the terminal shows no image and no window is
// open: one line, with `screenSetting` the value of ZENTAVIO_SCREEN, shown on
// the bottom row from column kHintColumn.
constexpr int kHintColumn = 22;
std::string NoImageHint(const char* screenSetting);

}  // namespace platform
