// The window backend: an SDL window shows the screen when a display server
// is there (DISPLAY or WAYLAND_DISPLAY).
#pragma once

namespace platform {

// Opens the window, titled "Zentavio", the screen scaled by ZENTAVIO_SCALE
// (2 by default), when a display is there.
void OpenWindow();
// The window goes; the display connection stays for the next one, to the
// end of the run.
void CloseWindow();
bool WindowOpen();
// Takes the window's events: typed keys go to the display's keys; closing
// the window ends the run with status 0, and so does its destruction by
// another client or the loss of the display.
void PumpWindow();
// Waits up to `milliseconds` for a window event, then takes the events.
// Returns at once without a window.
void WaitWindow(int milliseconds);
// Shows the screen: now, or when the last refresh is about 16 ms old.
void RefreshWindow(bool now);

}  // namespace platform
