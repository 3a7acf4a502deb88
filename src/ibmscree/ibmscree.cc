#include "ibmscree/ibmscree.h"

#include "platform/console/console.h"
#include "platform/devices/speaker.h"

namespace ibmscree {
namespace {

// A 1- or 2-digit number without a leading zero.
void WriteNumber(unsigned n) {
  if (n >= 10) WriteConsoleChar(static_cast<char>('0' + n / 10 % 10));
  WriteConsoleChar(static_cast<char>('0' + n % 10));
}

}  // namespace

void Beep() {
  // What the beep calls attention to is on the screen while it sounds.
  platform::ConsoleFlush();
  platform::Tone(1000, 200);
}

void GotoXY(std::uint16_t x, std::uint16_t y) {
  WriteConsoleChar('\x1b');
  WriteConsoleChar('[');
  WriteNumber(y + 1u);
  WriteConsoleChar(';');
  WriteNumber(x + 1u);
  WriteConsoleChar('f');
}

void WriteConsoleChar(char c) {
  platform::ConsoleControl(c);
}

}  // namespace ibmscree
