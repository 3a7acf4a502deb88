// Windows: the console's alternate screen through its virtual-terminal mode.
// A console neither stops a run (Ctrl-Z) nor tells of a new size, so the
// screen is never drawn again.
#include <cstdlib>

#include "platform/console/alternatescreen.h"
#include "platform/console/console.h"
#include "platform/console/handles.h"
#include "platform/runtime/runtime.h"
#include "platform/text/hosttext.h"

namespace platform {
namespace {

// Graphics mode shows no text cursor, as on the PC (nor one over the image).
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr char kLeave[] = "\x1b[?1049l\x1b[?25h";

struct AlternateScreenState {
  volatile long alternate = 0;
  bool textAtLineStart = true;  // where text mode left the main screen's cursor
  bool leftAtTheEnd = false;    // the end left the alternate screen, on a fresh line
  bool hookAdded = false;
  unsigned redraws = 0;
};
AlternateScreenState alternateScreen;

// Ctrl-C or a closed console must not leave the user on the alternate screen.
void LeaveOnSignal() {
  if (!alternateScreen.alternate) return;
  alternateScreen.alternate = 0;
  ConsoleFlush();
  WriteHandle(1, kLeave, sizeof kLeave - 1);
  // Back where text mode left the cursor: the prompt on a line of its own.
  if (!alternateScreen.textAtLineStart) WriteHandle(1, "\r\n", 2);
  alternateScreen.leftAtTheEnd = true;
}

}  // namespace

void EnterAlternateScreen() {
  if (alternateScreen.alternate || !HostIsTerminal(1)) return;
  if (!alternateScreen.hookAdded) {
    alternateScreen.hookAdded = true;
    AddExitHook(LeaveOnSignal, true);
    std::atexit(LeaveOnSignal);  // a process that returns from main (tests)
  }
  alternateScreen.textAtLineStart = ConsoleAtLineStart();
  ConsoleTerminalBytes(kEnter);
  KeepScreenText(true);
  alternateScreen.alternate = 1;
}

void LeaveAlternateScreen() {
  if (!alternateScreen.alternate) return;
  ConsoleTerminalBytes(kLeave);
  KeepScreenText(false);
  alternateScreen.alternate = 0;
  // Back where text mode left the cursor, maybe in the middle of a line.
  if (!alternateScreen.textAtLineStart) ConsoleWrite("\r\n");
}

bool OnAlternateScreen() {
  return alternateScreen.alternate;
}

int AlternateScreenWakeFd() {
  return -1;
}

bool TakeAlternateScreenRedraw() {
  return false;
}

void RedrawAlternateScreen() {
  ConsoleTerminalBytes("\x1b[H\x1b[2J");
  ResendScreenText();
  ++alternateScreen.redraws;
}

unsigned AlternateScreenRedraws() {
  return alternateScreen.redraws;
}

void ResetAlternateScreen() {
  alternateScreen.alternate = 0;
  alternateScreen.textAtLineStart = true;
  alternateScreen.leftAtTheEnd = false;
  KeepScreenText(false);
}

bool AlternateScreenLeftAtTheEnd() {
  return alternateScreen.leftAtTheEnd;
}

}  // namespace platform
