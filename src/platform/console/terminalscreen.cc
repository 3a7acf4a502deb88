#include "platform/console/terminalscreen.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console/console.h"
#include "platform/input/terminal.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

// Graphics mode shows no text cursor, as on the PC (nor one over the image).
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr char kLeave[] = "\x1b[?1049l\x1b[?25h";

struct TerminalScreenState {
  volatile sig_atomic_t alternate = 0;
  bool textAtLineStart = true;  // where text mode left the main screen's cursor
  bool leftAtTheEnd = false;    // the end left the alternate screen, on a fresh line
  bool hookAdded = false;
};
TerminalScreenState terminalScreen;

// A signal ending the run must not leave the user on the alternate screen.
void LeaveOnSignal() {
  if (!terminalScreen.alternate) return;
  terminalScreen.alternate = 0;
  ConsoleFlush();
  ssize_t ignored = write(1, kLeave, sizeof kLeave - 1);
  // Back where text mode left the cursor: the shell's prompt on a line of
  // its own.
  if (!terminalScreen.textAtLineStart) ignored = write(1, "\r\n", 2);
  (void)ignored;
  terminalScreen.leftAtTheEnd = true;
}

}  // namespace

void EnterAlternateScreen() {
  if (terminalScreen.alternate || isatty(1) != 1) return;
  if (!terminalScreen.hookAdded) {
    terminalScreen.hookAdded = true;
    AddExitHook(LeaveOnSignal, true);
    std::atexit(LeaveOnSignal);  // a process that returns from main (tests)
  }
  terminalScreen.textAtLineStart = ConsoleAtLineStart();
  ConsoleTerminalBytes(kEnter);
  terminalScreen.alternate = 1;
}

void LeaveAlternateScreen() {
  if (!terminalScreen.alternate) return;
  ConsoleTerminalBytes(kLeave);
  terminalScreen.alternate = 0;
  // Back where text mode left the cursor, maybe in the middle of a line.
  if (!terminalScreen.textAtLineStart) ConsoleWrite("\r\n");
}

bool OnAlternateScreen() {
  return terminalScreen.alternate;
}

void ResetTerminalScreen() {
  terminalScreen.alternate = 0;
  terminalScreen.textAtLineStart = true;
  terminalScreen.leftAtTheEnd = false;
}

void WriteWhereOutputWent(const std::string& screenImage, const std::string& printer) {
  if (isatty(1) != 1 || (screenImage.empty() && printer.empty())) return;
  std::string line = ProgramName();
  if (!screenImage.empty()) line += ": screen image in " + LocaleTextToSjis(screenImage);
  if (!printer.empty()) {
    line += screenImage.empty() ? ": " : ", ";
    line += "printer bytes to " + LocaleTextToSjis(printer);
  }
  if (!terminalScreen.leftAtTheEnd && !ConsoleAtLineStart()) ConsoleWrite("\r\n");
  ConsoleWrite(line);
  ConsoleWrite("\r\n");
}

}  // namespace platform
