// At a terminal, graphics mode is the terminal's alternate screen, as on the
// PC graphics mode was a screen of its own: cleared when it opens, the
// console text of graphics mode laid out there by the cursor sequences, and
// the main screen back as it was when text mode returns. Redirected output
// gets none of this.
#pragma once

namespace platform {

// Graphics mode opens: at a terminal, the alternate screen, cleared.
void EnterAlternateScreen();
// Text mode returns: the main screen, with the cursor at a line's start.
void LeaveAlternateScreen();
bool OnAlternateScreen();
// Drawn again after a stop (Ctrl-Z, then fg) and when the terminal's window
// changed its size: the screen is left before the stop and entered again
// after it; then TakeAlternateScreenRedraw says so (once) and
// RedrawAlternateScreen draws the console's text again, the display its
// picture when AlternateScreenRedraws has moved on. The wake descriptor
// (-1 when there is none) becomes readable meanwhile, for a wait to end.
int AlternateScreenWakeFd();
bool TakeAlternateScreenRedraw();
void RedrawAlternateScreen();
unsigned AlternateScreenRedraws();

// For tests: the alternate screen forgotten (nothing is written).
void ResetAlternateScreen();

// Did the run's end leave the alternate screen by itself, the cursor then at
// a line's start whatever the console wrote last?
bool AlternateScreenLeftAtTheEnd();

}  // namespace platform
