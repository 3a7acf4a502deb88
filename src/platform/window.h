// The window that shows the screen when a display is available.
#pragma once

namespace platform {

// Opens the window when a display is there and ZENTAVIO_DISPLAY is not none.
void OpenWindow();
bool WindowOpen();
// Takes the window's events: typed keys join the keyboard; closing the
// window ends the run with status 0.
void PumpWindow();
// Shows the screen: now, or when the last refresh is about 16 ms old.
void RefreshWindow(bool now);

}  // namespace platform
