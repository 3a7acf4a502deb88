#include "platform/window.h"

namespace platform {

// Headless placeholder until the SDL window lands.
void OpenWindow() {}
bool WindowOpen() { return false; }
void PumpWindow() {}
void RefreshWindow(bool) {}

}  // namespace platform
