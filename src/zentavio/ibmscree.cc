/*
 * Passes beeps and single console characters on to the platform's speaker and console calls.
 */
#include "zentavio/ibmscree.h"

#include "platform/console.h"
#include "platform/speaker.h"

namespace ibmscree {

void Beep() { platform::Tone(1000, 200); }

void GotoXY(std::uint16_t, std::uint16_t) {}  // placeholder

void WriteConsoleChar(char c) { platform::ConsoleControl(c); }

}  // namespace ibmscree
