#include "platform/console/alternatescreen.h"

#include <fcntl.h>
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
// Back from a stop: the screen is drawn again at the next chance.
constexpr char kEnterAgain[] = "\x1b[?1049h\x1b[?25l";

struct AlternateScreenState {
  volatile sig_atomic_t alternate = 0;
  bool textAtLineStart = true;  // where text mode left the main screen's cursor
  bool leftAtTheEnd = false;    // the end left the alternate screen, on a fresh line
  bool hookAdded = false;
  // Left for a stop (Ctrl-Z); the screen is to be drawn again; a pipe that
  // wakes the wait for a key then; the times it was drawn again.
  volatile sig_atomic_t suspended = 0;
  volatile sig_atomic_t redraw = 0;
  int wake[2] = {-1, -1};
  unsigned redraws = 0;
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

void WriteRaw(const char* bytes, size_t size) {
  ssize_t ignored = write(1, bytes, size);
  (void)ignored;
}

void WantRedraw() {
  alternateScreen.redraw = 1;
  if (alternateScreen.wake[1] >= 0) {
    ssize_t ignored = write(alternateScreen.wake[1], "", 1);
    (void)ignored;
  }
}

// The prompt of the shell must not be typed over the graphs, nor lack its
// cursor.
void SuspendOnStop() {
  if (!alternateScreen.alternate || alternateScreen.suspended) return;
  alternateScreen.suspended = 1;
  WriteRaw(kLeave, sizeof kLeave - 1);
}

// Sent on in the background (bg), the run leaves the shell's screen alone
// until fg brings it back.
void ResumeAfterStop() {
  if (!alternateScreen.suspended || tcgetpgrp(1) != getpgrp()) return;
  alternateScreen.suspended = 0;
  WriteRaw(kEnterAgain, sizeof kEnterAgain - 1);
  WantRedraw();
}

void Resized() {
  if (alternateScreen.alternate && !alternateScreen.suspended) WantRedraw();
}

}  // namespace

void EnterAlternateScreen() {
  if (alternateScreen.alternate || isatty(1) != 1) return;
  if (!alternateScreen.hookAdded) {
    alternateScreen.hookAdded = true;
    AddExitHook(LeaveOnSignal, true);
    std::atexit(LeaveOnSignal);  // a process that returns from main (tests)
    if (pipe2(alternateScreen.wake, O_CLOEXEC | O_NONBLOCK) != 0)
      alternateScreen.wake[0] = alternateScreen.wake[1] = -1;
    SetScreenHooks({SuspendOnStop, ResumeAfterStop, Resized});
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
  alternateScreen.suspended = 0;
  // Back where text mode left the cursor, maybe in the middle of a line.
  if (!alternateScreen.textAtLineStart) ConsoleWrite("\r\n");
}

bool OnAlternateScreen() {
  return alternateScreen.alternate;
}

int AlternateScreenWakeFd() {
  return alternateScreen.wake[0];
}

bool TakeAlternateScreenRedraw() {
  if (!alternateScreen.redraw) return false;
  char drained[64];
  while (alternateScreen.wake[0] >= 0 &&
         read(alternateScreen.wake[0], drained, sizeof drained) > 0) {
  }
  alternateScreen.redraw = 0;
  return alternateScreen.alternate && !alternateScreen.suspended;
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
  alternateScreen.suspended = 0;
  alternateScreen.redraw = 0;
  KeepScreenText(false);
}

bool AlternateScreenLeftAtTheEnd() {
  return alternateScreen.leftAtTheEnd;
}

}  // namespace platform
