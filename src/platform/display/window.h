// The window that shows the screen when a display is available.
#pragma once

namespace platform {

// Opens the window when a display is there and ZENTAVIO_DISPLAY is not none:
// titled "Zentavio", the screen scaled by ZENTAVIO_SCALE (2 by default).
void OpenWindow();
// The window goes; the display connection stays for the next one, to the
// end of the run.
void CloseWindow();
bool WindowOpen();
// Takes the window's events: typed keys join the keyboard; closing the
// window ends the run with status 0, and so does its destruction by another
// client or the loss of the display.
void PumpWindow();
// Waits up to `milliseconds` for a window event, then takes the events.
// Returns at once without a window.
void WaitWindow(int milliseconds);
// Shows the screen: now, or when the last refresh is about 16 ms old.
void RefreshWindow(bool now);

}  // namespace platform
