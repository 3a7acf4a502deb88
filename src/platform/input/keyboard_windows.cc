// Keys from the Windows console: its input records, read without echo or
// line editing, each key as the PC gives it. Ctrl-C stays the console's
// interrupt. A standard input that is no console (a pipe, a file) gives its
// bytes as keys, one at each wait, as on Linux.
#include <io.h>
#include <windows.h>

#include <deque>
#include <string>

#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/input/keyboard.h"
#include "platform/input/virtualkeys.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

// A display with keys of its own and the input are looked at in turn.
constexpr int kDisplayPollMs = 10;

enum class KeySource { kScript, kConsole, kFake };

struct KeyboardState {
  bool started = false;
  KeySource source = KeySource::kScript;
  HANDLE input = INVALID_HANDLE_VALUE;
  bool pipe = false;                  // scripted keys from a pipe, which can be asked
  std::deque<unsigned char> waiting;  // typed, seen by a poll
  std::deque<unsigned char> atWaits;  // fake scripted keys
  bool inputEnded = false;            // nothing more comes from the standard input
};
KeyboardState keyboard;

// Apart from the rest: the console's handler reads it on a thread of its own.
struct ConsoleModes {
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD saved = 0;            // the user's
  volatile LONG applied = 0;  // the program's are in force
};
ConsoleModes consoleModes;

void RestoreConsole() {
  if (!consoleModes.applied) return;
  consoleModes.applied = 0;
  // Keys typed for the program must not reach the shell.
  FlushConsoleInputBuffer(consoleModes.input);
  SetConsoleMode(consoleModes.input, consoleModes.saved);
}

bool RawConsole(HANDLE input) {
  DWORD mode;
  if (!GetConsoleMode(input, &mode)) return false;
  consoleModes.input = input;
  consoleModes.saved = mode;
  DWORD raw = (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT |
                        ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT)) |
              ENABLE_PROCESSED_INPUT;
  SetTerminalHooks({RestoreConsole, nullptr, nullptr});
  consoleModes.applied = 1;
  if (!SetConsoleMode(input, raw)) {
    consoleModes.applied = 0;
    return false;
  }
  return true;
}

void Start() {
  if (keyboard.started) return;
  keyboard.started = true;
  keyboard.input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
  if (keyboard.input == INVALID_HANDLE_VALUE) {
    keyboard.inputEnded = true;
    return;
  }
  if (RawConsole(keyboard.input)) {
    keyboard.source = KeySource::kConsole;
    return;
  }
  keyboard.pipe = GetFileType(keyboard.input) == FILE_TYPE_PIPE;
}

// A character typed (an IME's too) as its Shift-JIS bytes.
void TakeCharacter(wchar_t c) {
  char bytes[4];
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(932, 0, &c, 1, bytes, sizeof bytes, nullptr, &lost);
  if (n <= 0 || lost) return;
  for (int i = 0; i < n; ++i) keyboard.waiting.push_back(static_cast<unsigned char>(bytes[i]));
}

void TakeRecord(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  for (WORD repeat = key.wRepeatCount ? key.wRepeatCount : 1; repeat > 0; --repeat) {
    if (unsigned char code = ExtendedKeyCode(key.wVirtualKeyCode)) {
      keyboard.waiting.push_back(0);
      keyboard.waiting.push_back(code);
    } else if (key.uChar.UnicodeChar != 0) {
      TakeCharacter(key.uChar.UnicodeChar);
    }
  }
}

// The console's records: those waiting, or the first to come within `ms`
// (INFINITE: for ever) and those with it.
void TakeConsoleKeys(DWORD ms) {
  if (WaitForSingleObject(keyboard.input, ms) != WAIT_OBJECT_0) return;
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(keyboard.input, &count)) {
    keyboard.inputEnded = true;
    return;
  }
  while (count > 0) {
    INPUT_RECORD records[32];
    DWORD read = 0;
    if (!ReadConsoleInputW(keyboard.input, records, count < 32 ? count : 32, &read) || read == 0) {
      keyboard.inputEnded = true;
      return;
    }
    for (DWORD i = 0; i < read; ++i) TakeRecord(records[i]);
    count -= read < count ? read : count;
  }
}

// Can a byte of scripted input be read within `ms` without waiting longer?
bool ScriptReady(int ms) {
  if (!keyboard.pipe || ms < 0) return true;
  for (int waited = 0;; waited += 1) {
    DWORD available = 0;
    if (!PeekNamedPipe(keyboard.input, nullptr, 0, nullptr, &available, nullptr)) return true;
    if (available > 0) return true;
    if (waited >= ms) return false;
    Sleep(1);
  }
}

bool ScriptedKey(int ms, unsigned char& key) {
  if (!ScriptReady(ms)) return false;
  DWORD read = 0;
  if (ReadFile(keyboard.input, &key, 1, &read, nullptr) && read == 1) return true;
  keyboard.inputEnded = true;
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

}  // namespace

bool KeyWaiting() {
  Start();
  if (DisplayHasKeys()) PumpDisplay();
  TakeDisplayKeys();
  if (keyboard.source == KeySource::kConsole && !keyboard.inputEnded && keyboard.waiting.empty())
    TakeConsoleKeys(0);
  return !keyboard.waiting.empty();
}

unsigned char ReadKey(unsigned char atEnd) {
  Start();
  ConsoleFlush();
  RefreshDisplay(Refresh::kNow);
  for (;;) {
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
      case KeySource::kConsole:
        if (!keyboard.inputEnded) {
          TakeConsoleKeys(ms < 0 ? INFINITE : static_cast<DWORD>(ms));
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

void UseFakeKeys(std::string_view waiting, std::string_view atWaits) {
  keyboard = KeyboardState{};
  keyboard.started = true;
  keyboard.source = KeySource::kFake;
  keyboard.waiting.assign(waiting.begin(), waiting.end());
  keyboard.atWaits.assign(atWaits.begin(), atWaits.end());
}

}  // namespace platform
