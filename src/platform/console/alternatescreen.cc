#include "platform/console/alternatescreen.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

// Graphics mode shows no text cursor, as on the PC (nor one over the image).
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr char kLeave[] = "\x1b[?1049l\x1b[?25h";

struct AlternateScreenState {
  volatile sig_atomic_t alternate = 0;
  bool textAtLineStart = true;  // where text mode left the main screen's cursor
  bool leftAtTheEnd = false;    // the end left the alternate screen, on a fresh line
  bool hookAdded = false;
};
AlternateScreenState alternateScreen;

// A signal ending the run must not leave the user on the alternate screen.
void LeaveOnSignal() {
  if (!alternateScreen.alternate) return;
  alternateScreen.alternate = 0;
  ConsoleFlush();
  ssize_t ignored = write(1, kLeave, sizeof kLeave - 1);
  // Back where text mode left the cursor: the shell's prompt on a line of
  // its own.
  if (!alternateScreen.textAtLineStart) ignored = write(1, "\r\n", 2);
  (void)ignored;
  alternateScreen.leftAtTheEnd = true;
}

}  // namespace

void EnterAlternateScreen() {
  if (alternateScreen.alternate || isatty(1) != 1) return;
  if (!alternateScreen.hookAdded) {
    alternateScreen.hookAdded = true;
    AddExitHook(LeaveOnSignal, true);
    std::atexit(LeaveOnSignal);  // a process that returns from main (tests)
  }
  alternateScreen.textAtLineStart = ConsoleAtLineStart();
  ConsoleTerminalBytes(kEnter);
  alternateScreen.alternate = 1;
}

void LeaveAlternateScreen() {
  if (!alternateScreen.alternate) return;
  ConsoleTerminalBytes(kLeave);
  alternateScreen.alternate = 0;
  // Back where text mode left the cursor, maybe in the middle of a line.
  if (!alternateScreen.textAtLineStart) ConsoleWrite("\r\n");
}

bool OnAlternateScreen() {
  return alternateScreen.alternate;
}

void ResetAlternateScreen() {
  alternateScreen.alternate = 0;
  alternateScreen.textAtLineStart = true;
  alternateScreen.leftAtTheEnd = false;
}

bool AlternateScreenLeftAtTheEnd() {
  return alternateScreen.leftAtTheEnd;
}

}  // namespace platform
