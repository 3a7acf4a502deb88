// The display: where the screen shows while graphics mode is on. The screen
// and the keyboard talk to it only here; the backend behind it (a window,
// nothing at all, ...) is chosen each time graphics mode opens.
#pragma once

#include <deque>
#include <string>

#include "platform/picture/screenview.h"

namespace platform {

class DisplayInterface;

// When the screen's changes are due on the display.
enum class Refresh {
  kWhileDrawing,  // drawing goes on: when the display's own time has come
  kNow,           // before every wait for a key, and as graphics mode opens
  kLast,          // graphics mode ends: text mode is back, or the run ends
};

// Plots between two chances for the display to catch up while drawing.
constexpr int kPlotsPerRefresh = 4096;

struct DisplayState {
  DisplayInterface* open = nullptr;  // the backend showing graphics mode, or none
  ScreenView picture;                // what it shows
  bool showsWhileDrawing = false;    // the open backend takes Refresh::kWhileDrawing
  bool changed = false;              // pixels written since the display took them
  int plotsSinceRefresh = 0;         // lets the display catch up while drawing
  std::deque<unsigned char> keys;    // typed on the display, not yet read
  bool warned = false;               // about a ZENTAVIO_DISPLAY of no backend
  std::string title;                 // what the screen shows (Shift-JIS), for a window's title
};
extern DisplayState display;
// The display and every registered backend as at the start.
void ResetDisplay();

// The screen's side.

// Graphics mode opened on `picture`, which the display shows until it
// closes: ZENTAVIO_DISPLAY names the backend (none, window, ...); unset,
// empty or auto, the first that can show the screen here.
void OpenDisplay(const ScreenView& picture);
// Graphics mode ended: the last refresh, then the display goes.
void CloseDisplay();
void RefreshDisplay(Refresh when);
// The display's chance to catch up while drawing, if it takes it.
inline void RefreshWhileDrawing() {
  if (display.showsWhileDrawing) RefreshDisplay(Refresh::kWhileDrawing);
}

inline void ScreenChanged() {
  display.changed = true;
}
// Counts every pixel plotted, on the screen or not.
inline void PixelPlotted() {
  if (++display.plotsSinceRefresh >= kPlotsPerRefresh) {
    display.plotsSinceRefresh = 0;
    RefreshWhileDrawing();
  }
}
// A batch of `count` plots that none of the display's looks falls inside:
// counted at once, it is the same as `count` calls of PixelPlotted. A batch
// that does not fit is plotted one pixel at a time.
inline bool PlotsFitBeforeRefresh(int count) {
  return display.plotsSinceRefresh + count < kPlotsPerRefresh;
}
inline void PlotsCounted(int count) {
  display.plotsSinceRefresh += count;
}
// A console cell is worth a look at the display's clock at once.
inline void CellDrawn() {
  display.changed = true;
  display.plotsSinceRefresh = 0;
  RefreshWhileDrawing();
}

// ZENTAVIO_SCALE for a display that enlarges the screen: N from 1 to
// kMaxDisplayScale, or 0 for the display's own choice when it is unset or no
// such number (then warned about, once).
constexpr int kMaxDisplayScale = 16;
int RequestedScale();
// A window's scale: the one asked for, but no larger than `fits` (how many
// times the screen the desktop holds, 0 when unknown; a larger request is
// warned about); by default 2, or 1 when twice the screen does not fit.
constexpr int kDefaultWindowScale = 2;
int WindowScale(int fits);

// The keyboard's side.

// Is a display open that has keys of its own? A display whose keys come from
// the terminal has none.
bool DisplayHasKeys();
// Takes the display's events without waiting.
void PumpDisplay();
// Waits up to `milliseconds` for an event of the display, then takes them.
void WaitDisplay(int milliseconds);
// The next key typed on the display; false when there is none.
bool TakeDisplayKey(unsigned char& key);

}  // namespace platform
