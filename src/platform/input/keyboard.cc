#include "platform/input/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "platform/console/alternatescreen.h"
#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/input/keysequences.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

// After ESC, how long the rest of an arrow or function key may take, and the
// rest of an answer of the terminal over a slow link.
constexpr int kEscapeWaitMs = 50;
constexpr int kAnswerRestWaitMs = 1000;
// A display with keys of its own and the input are looked at in turn.
constexpr int kDisplayPollMs = 10;

enum class KeySource { kScript, kTerminal, kFake };

struct KeyboardState {
  bool started = false;
  KeySource source = KeySource::kScript;
  std::deque<unsigned char> waiting;  // typed, seen by a poll
  std::deque<unsigned char> atWaits;  // fake scripted keys
  bool inputEnded = false;            // nothing more comes from the standard input
  std::string terminalBytes;          // the start of an escape sequence
};
KeyboardState keyboard;

// Apart from the rest: the signal handlers read it.
struct TerminalSettings {
  termios saved;                      // the user's
  termios raw;                        // the program's
  volatile sig_atomic_t owned = 0;    // the run takes its keys from the terminal
  volatile sig_atomic_t applied = 0;  // the program's settings are in force
};
TerminalSettings terminalSettings;

bool InForeground() {
  return tcgetpgrp(0) == getpgrp();
}

// From the background, changing the terminal would stop the run (SIGTTOU),
// even inside a signal handler on its way out.
struct TerminalChange {
  sigset_t saved;
  TerminalChange() {
    sigset_t tty;
    sigemptyset(&tty);
    sigaddset(&tty, SIGTTOU);
    sigaddset(&tty, SIGTTIN);
    sigprocmask(SIG_BLOCK, &tty, &saved);
  }
  ~TerminalChange() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
};

void SuspendTerminal() {
  if (!terminalSettings.applied) return;
  TerminalChange change;
  terminalSettings.applied = 0;
  tcsetattr(0, TCSANOW, &terminalSettings.saved);
}

void RestoreTerminal() {
  terminalSettings.owned = 0;
  if (!terminalSettings.applied) return;
  TerminalChange change;
  terminalSettings.applied = 0;
  // Keys typed for the program must not reach the shell.
  tcflush(0, TCIFLUSH);
  tcsetattr(0, TCSANOW, &terminalSettings.saved);
}

// After a stop: only in the foreground; sent on in the background (bg), the
// run takes the terminal again when a read of it brings it back with fg.
void ResumeTerminal() {
  if (!terminalSettings.owned || terminalSettings.applied || !InForeground()) return;
  terminalSettings.applied = 1;
  if (tcsetattr(0, TCSANOW, &terminalSettings.raw) != 0) terminalSettings.applied = 0;
}

bool RawTerminal() {
  if (isatty(0) != 1) return false;
  // Started in the background: the user's settings are known only once the
  // run is in the foreground (the shell may have its own in force until
  // then); a drain from the background stops the run until fg.
  if (!InForeground()) tcdrain(0);
  if (tcgetattr(0, &terminalSettings.saved) != 0) return false;
  termios raw = terminalSettings.saved;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL);
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR);  // Enter is CR, as on the PC
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminalSettings.raw = raw;
  SetTerminalHooks({RestoreTerminal, SuspendTerminal, ResumeTerminal});
  terminalSettings.owned = 1;
  terminalSettings.applied = 1;
  if (tcsetattr(0, TCSANOW, &raw) != 0) {
    terminalSettings.applied = 0;
    terminalSettings.owned = 0;
    return false;
  }
  return true;
}

void Start() {
  if (keyboard.started) return;
  keyboard.started = true;
  keyboard.source = RawTerminal() ? KeySource::kTerminal : KeySource::kScript;
}

// Waits up to `ms` (-1: for ever) for the standard input to be readable.
bool InputReady(int ms, bool orRedraw = false) {
  // A screen to draw again ends a wait for a key too.
  pollfd fds[2] = {{0, POLLIN, 0}, {orRedraw ? AlternateScreenWakeFd() : -1, POLLIN, 0}};
  int r = poll(fds, 2, ms);
  return r > 0 && fds[0].revents != 0;
}

// Reads what the terminal has; false at its end.
bool ReadTerminalBytes() {
  char buffer[64];
  ssize_t n = read(0, buffer, sizeof buffer);
  if (n > 0) {
    keyboard.terminalBytes.append(buffer, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  keyboard.inputEnded = true;
  return false;
}

void TakeTerminalKeys(int ms) {
  if (!InputReady(ms, true)) return;
  if (!ReadTerminalBytes() && keyboard.terminalBytes.empty()) return;
  std::vector<unsigned char> keys;
  DecodeTerminalKeys(keyboard.terminalBytes, false, keys);
  while (!keyboard.terminalBytes.empty()) {
    // A cut-off sequence: the rest follows at once, or it was a lone Esc.
    const int wait =
        TerminalAnswerUnderway(keyboard.terminalBytes) ? kAnswerRestWaitMs : kEscapeWaitMs;
    bool more = !keyboard.inputEnded && InputReady(wait) && ReadTerminalBytes();
    DecodeTerminalKeys(keyboard.terminalBytes, !more, keys);
  }
  keyboard.waiting.insert(keyboard.waiting.end(), keys.begin(), keys.end());
}

bool ScriptedKey(int ms, unsigned char& key) {
  if (!InputReady(ms, true)) return false;
  ssize_t n = read(0, &key, 1);
  if (n == 1) return true;
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) keyboard.inputEnded = true;
  return false;
}

// The display's keys join the others as they come.
void TakeDisplayKeys() {
  unsigned char key;
  while (TakeDisplayKey(key)) keyboard.waiting.push_back(key);
}

unsigned char PopWaiting() {
  unsigned char key = keyboard.waiting.front();
  keyboard.waiting.pop_front();
  return key;
}

// After a stop or a change of the terminal's size: the console's text again
// and, `now` (a wait for a key), the display's picture.
void RedrawWhenWanted(bool now) {
  if (!TakeAlternateScreenRedraw()) return;
  RedrawAlternateScreen();
  if (now) RefreshDisplay(Refresh::kNow);
  ConsoleFlush();
}

}  // namespace

bool KeyWaiting() {
  Start();
  RedrawWhenWanted(false);
  if (DisplayHasKeys()) PumpDisplay();
  TakeDisplayKeys();
  if (keyboard.source == KeySource::kTerminal && !keyboard.inputEnded && keyboard.waiting.empty())
    TakeTerminalKeys(0);
  return !keyboard.waiting.empty();
}

unsigned char ReadKey(unsigned char atEnd) {
  Start();
  ConsoleFlush();
  RefreshDisplay(Refresh::kNow);
  for (;;) {
    RedrawWhenWanted(true);
    bool displayKeys = DisplayHasKeys();
    if (displayKeys) PumpDisplay();
    TakeDisplayKeys();
    if (!keyboard.waiting.empty()) return PopWaiting();
    int ms = displayKeys ? kDisplayPollMs : -1;
    switch (keyboard.source) {
      case KeySource::kFake:
        if (!keyboard.atWaits.empty()) {
          unsigned char key = keyboard.atWaits.front();
          keyboard.atWaits.pop_front();
          return key;
        }
        keyboard.inputEnded = true;
        break;
      case KeySource::kScript:
        if (!keyboard.inputEnded) {
          unsigned char key;
          if (ScriptedKey(ms, key)) return key;
          continue;
        }
        break;
      case KeySource::kTerminal:
        if (!keyboard.inputEnded) {
          TakeTerminalKeys(ms);
          continue;
        }
        break;
    }
    // No key can come from the input any more: only the display can give one.
    if (!displayKeys) return atEnd;
    WaitDisplay(kDisplayPollMs);
  }
}

void DiscardWaitingKeys() {
  while (KeyWaiting()) keyboard.waiting.clear();
}

void PushKey(unsigned char key) {
  keyboard.waiting.push_back(key);
}

void ResetKeyboard() {
  keyboard = KeyboardState{};
}

void UseFakeKeys(std::string_view waiting, std::string_view atWaits) {
  keyboard = KeyboardState{};
  keyboard.started = true;
  keyboard.source = KeySource::kFake;
  keyboard.waiting.assign(waiting.begin(), waiting.end());
  keyboard.atWaits.assign(atWaits.begin(), atWaits.end());
}

}  // namespace platform
