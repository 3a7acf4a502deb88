// Windows' virtual keys as the PC keyboard gives them; for the console's
// keys and the window's.
#pragma once

namespace platform {

// The PC scan code of a key that arrives as 0 and a code (arrows, Home, End,
// Page Up and Down, Insert, Delete, F1 to F10), or 0 for any other key.
unsigned char ExtendedKeyCode(unsigned virtualKey);

}  // namespace platform
