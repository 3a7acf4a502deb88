// The keyboard: a poll and a read of one key without echo. An extended key
// (arrow, function key) arrives as a 0 byte followed by its code.
//
// A terminal on the standard input is read unbuffered and without echo from
// the first use on, and its settings come back on every way out. Ctrl-C
// stays the terminal's interrupt: it ends the run like SIGINT.
#pragma once

#include <string_view>

namespace platform {

// Is a key waiting? Scripted input (standard input not a terminal) never
// has one waiting: each of its bytes is typed at the next wait.
bool KeyWaiting();

// Waits for one key and reads it without echo; the display is brought up to
// date first. Keys typed on a display that has keys of its own come too.
// When no key can come any more (scripted input at its end, no such display
// open), returns `atEnd`: the key that lets this wait go on.
unsigned char ReadKey(unsigned char atEnd);

// Reads and drops every key already waiting.
void DiscardWaitingKeys();

// A key typed elsewhere, after those already waiting.
void PushKey(unsigned char key);

// For tests and fuzzing: no key waiting, the source of keys found again at
// the next use.
void ResetKeyboard();

// For tests: keys come from `atWaits` (one per wait, as scripted input does)
// instead of the standard input; `waiting` are keys already typed.
void UseFakeKeys(std::string_view waiting, std::string_view atWaits);

}  // namespace platform
