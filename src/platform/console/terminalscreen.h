// At a terminal, graphics mode is the terminal's alternate screen, as on the
// PC graphics mode was a screen of its own: cleared when it opens, the
// console text of graphics mode laid out there by the cursor sequences, and
// the main screen back as it was when text mode returns. Redirected output
// gets none of this.
#pragma once

#include <string>

namespace platform {

// Graphics mode opens: at a terminal, the alternate screen, cleared.
void EnterAlternateScreen();
// Text mode returns: the main screen, with the cursor at a line's start.
void LeaveAlternateScreen();
bool OnAlternateScreen();
// For tests: the alternate screen forgotten (nothing is written).
void ResetTerminalScreen();

// At a terminal, one line at the end of a run: where the screen image and the
// printer bytes went. Empty names are left out; nothing when both are empty.
void WriteWhereOutputWent(const std::string& screenImage, const std::string& printer);

}  // namespace platform
